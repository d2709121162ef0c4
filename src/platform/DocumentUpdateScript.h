#pragma once

#include <QString>

namespace inkvane {

// The script that turns the document a page shows into the document a load
// of some other HTML would give, without loading it: the new HTML is parsed
// apart from the page and the page's nodes are changed to match it, node by
// node, so what stayed the same (images, the scroll position) stays put.
//
// Nodes taken over from the parsed HTML never run scripts: the parser marks
// its script elements as already started, and the page's own scripting is
// off anyway. The script's value is true once the page matches, and false
// when it cannot be made to (another doctype would need another document
// mode); a failure midway throws, and then only a load can set it right.
class DocumentUpdateScript {
public:
    static QString forHtml(const QString& html);
};

}  // namespace inkvane
