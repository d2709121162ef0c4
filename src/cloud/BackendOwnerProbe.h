#pragma once

#include <QString>

namespace inkvane {

class OwnerKey;

// Asks the program listening on 127.0.0.1:`port` to prove that it serves
// the data folder whose owner key this program holds. Nothing but a fresh
// challenge is sent, so a program of someone else learns nothing from it.
class BackendOwnerProbe {
public:
    enum class Listener {
        Nobody,    // nothing listens there
        Owner,     // the owner's own backend, started by another program
        Stranger,  // another program, or a backend of other data
    };
    struct Answer {
        Listener listener = Listener::Nobody;
        // The owner's backend's seeded placeholder logo; empty otherwise.
        QString placeholderLogoUrl;
    };

    static Answer ask(quint16 port, const OwnerKey& key);
};

}  // namespace inkvane
