#include "platform/DocumentUpdateScript.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace inkvane {
namespace {

// Children are matched in order: a node of the same kind is updated unless
// it is equal already (compared by the engine, which is much faster than
// walking it here), one of another kind is inserted as a copy from the
// parsed document, and what is left over at the end is removed. Changed
// attributes keep the parsed order, so the markup of the result is that of
// a load too. Template elements hold their content apart from their
// children and are always replaced whole.
const char* const updateFunction = R"js(
(function (html) {
    var wanted = new DOMParser().parseFromString(html, 'text/html');
    function sameDoctype(a, b) {
        if (!a || !b)
            return !a && !b;
        return a.name === b.name && a.publicId === b.publicId && a.systemId === b.systemId;
    }
    function sameKind(a, b) {
        return a.nodeType === b.nodeType && a.nodeName === b.nodeName && a.namespaceURI === b.namespaceURI
            && a.nodeName !== 'TEMPLATE';
    }
    function attributeNames(element) {
        var names = [];
        for (var i = 0; i < element.attributes.length; ++i)
            names.push(element.attributes[i].name);
        return names.join(' ');
    }
    function setAttributes(shown, model) {
        if (attributeNames(shown) !== attributeNames(model)) {
            while (shown.attributes.length)
                shown.removeAttributeNode(shown.attributes[0]);
        }
        for (var i = 0; i < model.attributes.length; ++i) {
            var attribute = model.attributes[i];
            if (shown.getAttributeNS(attribute.namespaceURI, attribute.localName) !== attribute.value)
                shown.setAttributeNS(attribute.namespaceURI, attribute.name, attribute.value);
        }
    }
    function update(shown, model) {
        if (shown.nodeType === Node.ELEMENT_NODE) {
            setAttributes(shown, model);
            updateChildren(shown, model);
        } else if (shown.nodeValue !== model.nodeValue) {
            shown.nodeValue = model.nodeValue;
        }
    }
    function updateChildren(shown, model) {
        var old = shown.firstChild;
        for (var child = model.firstChild; child; child = child.nextSibling) {
            if (old && sameKind(old, child)) {
                if (!old.isEqualNode(child))
                    update(old, child);
                old = old.nextSibling;
            } else {
                shown.insertBefore(document.importNode(child, true), old);
            }
        }
        while (old) {
            var next = old.nextSibling;
            shown.removeChild(old);
            old = next;
        }
    }
    if (!sameDoctype(document.doctype, wanted.doctype))
        return false;
    updateChildren(document, wanted);
    return true;
})
)js";

}  // namespace

QString DocumentUpdateScript::forHtml(const QString& html)
{
    const QByteArray argument = QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(updateFunction) + QStringLiteral("(") + QString::fromUtf8(argument) +
           QStringLiteral("[0])");
}

}  // namespace inkvane
