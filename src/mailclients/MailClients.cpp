/*
 * Builds the installers for the supported mail clients from the user's home and configuration
 * folders. Each call creates new objects that the caller owns, and lookup by id goes through the
 * same list, so a client added there can also be found by name.
 */
#include "mailclients/MailClients.h"

#include "mailclients/EvolutionInstaller.h"
#include "mailclients/ThunderbirdInstaller.h"

#include <QDir>
#include <QStandardPaths>

namespace inkvane {

std::vector<std::unique_ptr<MailClientInstaller>> MailClients::all()
{
    const std::filesystem::path home = QDir::homePath().toStdString();
    const std::filesystem::path configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    std::vector<std::unique_ptr<MailClientInstaller>> clients;
    clients.push_back(std::make_unique<ThunderbirdInstaller>(home));
    clients.push_back(std::make_unique<EvolutionInstaller>(home, configHome));
    return clients;
}

std::unique_ptr<MailClientInstaller> MailClients::named(const std::string& id)
{
    for (std::unique_ptr<MailClientInstaller>& client : all()) {
        if (client->id() == id) {
            // Moves the match out of the temporary list; the other installers are destroyed with
            // it.
            return std::move(client);
        }
    }
    return nullptr;
}

}  // namespace inkvane
