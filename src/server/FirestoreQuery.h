#pragma once

#include "server/DocumentName.h"
#include "server/DocumentStore.h"
#include "server/FieldPath.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// A structured query over one collection (runQuery): field, unary and
// composite (AND, OR) filters, orderBy, offset, limit and select. Cursors,
// collection-group queries and aggregations are refused as unimplemented.
class FirestoreQuery {
public:
    // Raises INVALID_ARGUMENT or UNIMPLEMENTED for what it does not accept.
    FirestoreQuery(const nlohmann::json& structuredQuery, const DocumentName& parent, std::string root);

    const DocumentName& collection() const { return m_collection; }
    const std::optional<std::vector<FieldPath>>& projection() const { return m_projection; }
    // The collection's documents in name order, a page at a time after
    // the document at `afterPath` (empty: from the first); an empty page
    // ends the collection.
    using PageSource = std::function<std::vector<StoredDocument>(const std::string& afterPath)>;
    // The matching documents, ordered, offset and limited. Only matches are
    // kept while the collection is read, only their order fields parsed,
    // and no more of them than the limit needs.
    std::vector<StoredDocument> run(const PageSource& nextPage) const;

private:
    struct Filter {
        enum class Kind { Field, Unary, Composite };
        Kind kind = Kind::Field;
        std::optional<FieldPath> path;
        std::string op;
        nlohmann::json value;
        std::vector<Filter> children;
    };
    struct Order {
        FieldPath path;
        bool descending = false;
    };
    struct Candidate {
        StoredDocument document;
        nlohmann::json fields;  // while filtering all of them; then the ordered ones only
    };

    static Filter parseFilter(const nlohmann::json& filter, int depth);
    static Filter parseFieldFilter(const nlohmann::json& filter);
    static Filter parseUnaryFilter(const nlohmann::json& filter);
    void parseOrder(const nlohmann::json& query);
    static std::optional<FieldPath> inequalityField(const Filter& filter);

    const nlohmann::json* valueOf(const Candidate& candidate, const FieldPath& path, nlohmann::json& scratch) const;
    bool matches(const Filter& filter, const Candidate& candidate) const;
    bool matchesField(const Filter& filter, const nlohmann::json* value) const;
    bool before(const Candidate& left, const Candidate& right) const;
    // Keeps the first `count` candidates in order; the rest can never be
    // answered.
    void keepFirst(std::vector<Candidate>& candidates, std::size_t count) const;
    bool orderedByNameOnly() const;

    std::string m_root;
    DocumentName m_collection;
    std::optional<Filter> m_filter;
    std::vector<Order> m_orders;
    std::optional<std::vector<FieldPath>> m_projection;
    std::size_t m_offset = 0;
    std::optional<std::size_t> m_limit;
};

}  // namespace inkvane
