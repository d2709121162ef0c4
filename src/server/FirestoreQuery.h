#pragma once

#include "server/DocumentName.h"
#include "server/DocumentStore.h"
#include "server/FieldPath.h"

#include <nlohmann/json.hpp>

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
    // The matching documents of `documents` (the whole collection), ordered,
    // offset and limited.
    std::vector<const StoredDocument*> run(const std::vector<StoredDocument>& documents) const;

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
        const StoredDocument* document;
        nlohmann::json fields;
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

    std::string m_root;
    DocumentName m_collection;
    std::optional<Filter> m_filter;
    std::vector<Order> m_orders;
    std::optional<std::vector<FieldPath>> m_projection;
    std::size_t m_offset = 0;
    std::optional<std::size_t> m_limit;
};

}  // namespace inkvane
