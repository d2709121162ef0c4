/*
 * Brings the application up in a fixed order and takes it down in reverse. Process-wide settings,
 * services, the overlay host and the screen registrations are in place before the first screen and
 * its window are built. A service failure does not stop the launch: it is kept as text and shown
 * over the window once the event loop runs.
 */
#include "app/root/AppDelegate.h"

#include "app/kit/KeyboardAvoidance.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/OverlayHostBridge.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "cloud/FirebaseApp.h"
#include "cloud/MemoryCredentialStore.h"
#include "core/AppConfig.h"
#include "core/DebugLog.h"
#include "core/PhoneRegion.h"
#include "platform/WebEngineProcesses.h"
#include "render/LinkNormalizer.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <stdexcept>

namespace inkvane {

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The window goes first, so its screens are destroyed while the overlay host and the services
    // still exist.
    window_.reset();
    LoadingOverlayHost::install(nullptr);
    FirebaseApp::shutDown();
}

bool AppDelegate::applicationDidFinishLaunching(Options options)
{
    forceLightAppearance();
    WebEngineProcesses::composeInSoftwareWithoutGpu();
    KeyboardAvoidance::shared().enabled = true;
    LinkNormalizer::setPhoneRegion(PhoneRegion::forUser(AppConfig::load()));
    const std::optional<QString> servicesFailure = configureServices(options);
    LoadingOverlayHost::install(std::make_unique<OverlayHostBridge>());
    // Registration must come before instantiateScreen below, which asks the factory for the list
    // screen.
    AppScreens::registerAll();

    signatureList_ = instantiateScreen<SignatureTableViewController>(ScreenGroup::Main);
    window_ = std::make_unique<MainWindow>(signatureList_);
    if (options.showWindow)
        window_->show();
    // At most one alert appears. A services failure hides the starter content check, which is then
    // not made at all.
    if (const auto problem = servicesFailure ? servicesFailure : starterContentFailure()) {
        // The zero timer lets this method return before the alert is presented. With the window as
        // context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, window_.get(), [this, message = *problem] {
            window_->navigation()->presentOkAlert(QStringLiteral("Error"), message);
        });
    }
    return true;
}

// Takes the options by reference because the credential store is moved out of them. An exception
// derived from std::exception becomes a log entry and the text for the alert; no value means
// success.
std::optional<QString> AppDelegate::configureServices(Options& options)
{
    try {
        if (options.services) {
            // Given services without a store get a memory store. A store given without services is
            // not used.
            auto credentials = options.credentials ? std::move(options.credentials)
                                                   : std::make_unique<MemoryCredentialStore>();
            FirebaseApp::configure(*options.services, std::move(credentials));
        } else {
            FirebaseApp::configure();
        }
        return std::nullopt;
    } catch (const std::exception& error) {
        debugLog(std::string("Services could not be configured: ") + error.what());
        return QStringLiteral("Your account and cloud storage are not available: %1")
            .arg(QString::fromUtf8(error.what()));
    }
}

std::optional<QString> AppDelegate::starterContentFailure()
{
    const auto problem = FirebaseApp::starterContentProblem();
    if (!problem) {
        return std::nullopt;
    }
    return QStringLiteral("The starter templates and default icons could not be set up: %1").arg(*problem);
}

void AppDelegate::forceLightAppearance()
{
    // Fusion draws from the palette rather than the desktop's theme, so the colours below take
    // effect. QApplication takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    light.setColor(QPalette::WindowText, QColor(0x11, 0x11, 0x11));
    light.setColor(QPalette::Base, Palette::surface());
    light.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF5, 0xF7));
    light.setColor(QPalette::Text, QColor(0x11, 0x11, 0x11));
    light.setColor(QPalette::Button, QColor(0xF2, 0xF4, 0xF6));
    light.setColor(QPalette::ButtonText, QColor(0x11, 0x11, 0x11));
    light.setColor(QPalette::BrightText, Qt::white);
    light.setColor(QPalette::Highlight, Palette::accentBlue());
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xF4));
    light.setColor(QPalette::ToolTipText, QColor(0x11, 0x11, 0x11));
    light.setColor(QPalette::PlaceholderText, Palette::placeholderGray());
    light.setColor(QPalette::Link, Palette::systemBlue());
    light.setColor(QPalette::Light, Qt::white);
    light.setColor(QPalette::Midlight, QColor(0xE4, 0xE7, 0xEA));
    light.setColor(QPalette::Mid, QColor(0xC9, 0xCE, 0xD3));
    light.setColor(QPalette::Dark, QColor(0x9A, 0xA2, 0xAB));
    light.setColor(QPalette::Shadow, QColor(0x55, 0x5B, 0x62));
    // Setting a role without a group sets it for the active, inactive and disabled states alike.
    // These greys must therefore come last, or the calls above would overwrite them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        light.setColor(QPalette::Disabled, role, QColor(0xA9, 0xB1, 0xBA));
    QApplication::setPalette(light);
}

}  // namespace inkvane
