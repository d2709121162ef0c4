#pragma once

#include "platform/FileDialogs.h"

#include <QStringList>

#include <deque>

namespace inkvane {

// File choices for tests: each dialog takes the next queued file name (an
// empty name, or none queued, is a cancel) and remembers what it was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Request {
        QString caption;
        QString directoryOrPath;
        QString filter;
        bool save = false;
    };

    void setNextFileName(const QString& fileName) { nextFileNames_.push_back(fileName); }
    const std::deque<Request>& requests() const { return requests_; }

    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                            const QString& filter) override;

private:
    QString takeNextFileName();

    std::deque<QString> nextFileNames_;
    std::deque<Request> requests_;
};

}  // namespace inkvane
