#pragma once

#include <QUrl>

#include <string>

namespace inkvane {

// One listed image: its file name (e.g. "3.jpeg") and public address.
struct FirebaseImageInfo {
    std::string id;
    QUrl url;
};

}  // namespace inkvane
