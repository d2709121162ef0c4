# The Debian packages, built by CPack from this build tree (scripts/package.sh):
#   inkvane         the desktop application
#   inkvane-cli     the command-line tool
#   inkvane-server  the backend, run as a system service when enabled
#   inkvane-data    the shipped files all three read from /usr/share/inkvane
# Each is one install component; the dependencies on shared libraries come
# from dpkg-shlibdeps, the rest are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Inkvane developers")
set(CPACK_PACKAGE_CONTACT "The Inkvane developers <support@inkvane.app>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Installed with the prefix /usr into a staging DESTDIR, so that what the
# install writes (the systemd unit's ExecStart) names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE inkvane)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://inkvane.app)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(INKVANE_DATA_DEPENDENCY "inkvane-data (= ${PROJECT_VERSION})")

set(CPACK_COMPONENTS_ALL data cli)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME inkvane-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DESCRIPTION "shared files of the Inkvane e-mail signature designer
The files the Inkvane application, inkvane-cli and inkvane-server read from
/usr/share/inkvane, such as the font catalogue and the default settings.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME inkvane-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS ${INKVANE_DATA_DEPENDENCY})
set(CPACK_DEBIAN_CLI_DESCRIPTION "render, check and sync Inkvane e-mail signatures
inkvane-cli works on the JSON files that Inkvane exports: it renders them
to the HTML document a mail client takes, checks and normalises them, and
turns link texts into the links a signature uses. With an account it pulls
and pushes signatures and templates and uploads images, on inkvane-server
or a hosted backend.")

if(INKVANE_BUILD_APP)
    list(APPEND CPACK_COMPONENTS_ALL app)
    set(CPACK_DEBIAN_APP_PACKAGE_NAME inkvane)
    set(CPACK_DEBIAN_APP_PACKAGE_SECTION mail)
    set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS ${INKVANE_DATA_DEPENDENCY})
    set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "fonts-liberation2")
    set(CPACK_DEBIAN_APP_PACKAGE_SUGGESTS "inkvane-cli")
    set(CPACK_DEBIAN_APP_DESCRIPTION "design HTML e-mail signatures
Inkvane designs the signature at the foot of your e-mails: a logo and a
grid of text, links, phone numbers and small icons in three bands around
it, each with its own font, size, colour and spacing, edited in a form
beside a live preview. Signatures are copied as HTML or as formatted
content for the mail client, or exported as JSON files.
.
Signatures, templates and images are kept in an account: on a backend the
application runs by itself, on inkvane-server or on a hosted project.")
endif()

if(INKVANE_BUILD_SERVER)
    list(APPEND CPACK_COMPONENTS_ALL server)
    set(CPACK_DEBIAN_SERVER_PACKAGE_NAME inkvane-server)
    set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION mail)
    set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "${INKVANE_DATA_DEPENDENCY}, adduser")
    set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
        ${PROJECT_SOURCE_DIR}/dist/debian/inkvane-server/postinst
        ${PROJECT_SOURCE_DIR}/dist/debian/inkvane-server/prerm
        ${PROJECT_SOURCE_DIR}/dist/debian/inkvane-server/postrm)
    set(CPACK_DEBIAN_SERVER_DESCRIPTION "backend for Inkvane accounts, signatures and images
inkvane-server keeps the accounts, signatures, templates and images of an
Inkvane team in SQLite and files on disk, and speaks the REST protocols of
the hosted services the Inkvane application and inkvane-cli use.
.
The package runs it as the inkvane-server systemd service under its own
system user, with its data in /var/lib/inkvane. The service is installed
disabled.")
endif()

include(CPack)
