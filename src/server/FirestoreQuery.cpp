/*
 * Checks a structured query given as JSON and runs it over documents delivered in pages. The
 * constructor turns the filter into a tree and completes the sort order, raising an error for what
 * it does not support. run() then drops documents that lack a sort field or fail the filter, sorts
 * the rest and cuts out the part between offset and limit. The order always includes the document
 * name, so documents with equal field values still have a fixed sequence. Evaluation relies on
 * operators and operands having been checked during parsing.
 */
#include "server/FirestoreQuery.h"

#include "server/ApiError.h"
#include "server/FirestoreValue.h"

#include <algorithm>
#include <limits>
#include <set>

namespace inkvane {
namespace {

using json = nlohmann::json;

const std::set<std::string> comparisonOperators = {"LESS_THAN", "LESS_THAN_OR_EQUAL", "GREATER_THAN",
                                                   "GREATER_THAN_OR_EQUAL"};
// These operators also decide the default order in parseOrder(); matchesField() uses the narrower
// set above for plain size comparisons.
const std::set<std::string> inequalityOperators = {"LESS_THAN", "LESS_THAN_OR_EQUAL", "GREATER_THAN",
                                                   "GREATER_THAN_OR_EQUAL", "NOT_EQUAL", "NOT_IN"};
const std::set<std::string> fieldOperators = {"LESS_THAN", "LESS_THAN_OR_EQUAL", "GREATER_THAN",
                                              "GREATER_THAN_OR_EQUAL", "EQUAL", "NOT_EQUAL", "ARRAY_CONTAINS",
                                              "IN", "ARRAY_CONTAINS_ANY", "NOT_IN"};
// Bounds the recursion of parseFilter() and, through it, of the functions that walk the finished
// tree. The outermost filter has depth 0, so eleven levels pass and a twelfth is refused.
constexpr int maxFilterDepth = 10;

[[noreturn]] void invalid(const std::string& message) { throw ApiError::invalidArgument(message); }

FieldPath fieldReference(const json& reference)
{
    if (!reference.is_object() || !reference.contains("fieldPath") || !reference["fieldPath"].is_string()) {
        invalid("A field reference needs a fieldPath.");
    }
    return FieldPath::parse(reference["fieldPath"].get<std::string>());
}

// NaN equals nothing, not even another NaN. Values of different type ranks are unequal whatever
// compare() would say about them.
bool equalValues(const json& left, const json& right)
{
    if (FirestoreValue::isNaN(left) || FirestoreValue::isNaN(right)) {
        return false;
    }
    return FirestoreValue::typeRank(left) == FirestoreValue::typeRank(right)
        && FirestoreValue::compare(left, right) == 0;
}

// Returns a reference, so the empty fallback is static to outlive the call. A value that is no
// array is treated like an empty one, which lets callers search it without a check.
const json& arrayElements(const json& value)
{
    static const json none = json::array();
    const auto array = value.find("arrayValue");
    if (array == value.end() || !array->contains("values")) {
        return none;
    }
    return (*array)["values"];
}

bool containsValue(const json& elements, const json& value)
{
    return std::any_of(elements.begin(), elements.end(),
                       [&value](const json& element) { return equalValues(element, value); });
}

std::size_t countOf(const json& raw, const char* what)
{
    // Accepts both a bare number and one wrapped as {"value": 5}.
    const json& number = raw.is_object() && raw.contains("value") ? raw["value"] : raw;
    // An unsigned number beyond the signed 64-bit range turns negative in the conversion and is
    // refused as well.
    if (!number.is_number_integer() || number.get<std::int64_t>() < 0) {
        invalid(std::string(what) + " must be a non-negative integer.");
    }
    return number.get<std::size_t>();
}

}  // namespace

FirestoreQuery::FirestoreQuery(const json& query, const DocumentName& parent, std::string root)
    : m_root(std::move(root))
{
    if (!query.is_object()) {
        invalid("structuredQuery must be an object.");
    }
    // Refused and not ignored, because leaving out a cursor would quietly return other documents
    // than were asked for.
    for (const char* unsupported : {"startAt", "endAt", "findNearest"}) {
        if (query.contains(unsupported)) {
            throw ApiError::unimplemented(std::string("Queries with ") + unsupported + " are not supported.");
        }
    }
    const json& from = query.value("from", json::array());
    if (!from.is_array() || from.size() != 1 || !from[0].is_object() || !from[0].contains("collectionId")
        || !from[0]["collectionId"].is_string()) {
        invalid("A query must name exactly one collection in from.");
    }
    if (from[0].value("allDescendants", false)) {
        throw ApiError::unimplemented("Collection group queries are not supported.");
    }
    if (!parent.isRoot() && !parent.isDocument()) {
        invalid("The parent of a query must be the database root or a document.");
    }
    m_collection = parent.child(from[0]["collectionId"].get<std::string>());
    if (query.contains("where")) {
        m_filter = parseFilter(query["where"], 0);
    }
    // Must follow the parsing of "where", since the default order is taken from the filter.
    parseOrder(query);
    if (query.contains("select")) {
        // Set even when no fields are listed, so an empty select remains distinct from a query
        // without one.
        m_projection.emplace();
        for (const auto& field : query["select"].value("fields", json::array())) {
            m_projection->push_back(fieldReference(field));
        }
    }
    if (query.contains("offset")) {
        m_offset = countOf(query["offset"], "offset");
    }
    if (query.contains("limit")) {
        m_limit = countOf(query["limit"], "limit");
    }
}

FirestoreQuery::Filter FirestoreQuery::parseFilter(const json& filter, int depth)
{
    if (!filter.is_object() || filter.size() != 1 || depth > maxFilterDepth) {
        invalid("A filter must hold exactly one of fieldFilter, unaryFilter or compositeFilter.");
    }
    if (filter.contains("fieldFilter")) {
        return parseFieldFilter(filter["fieldFilter"]);
    }
    if (filter.contains("unaryFilter")) {
        return parseUnaryFilter(filter["unaryFilter"]);
    }
    // Without any of the three known keys this is null, the operator becomes empty, and the check
    // below refuses the filter.
    const json& composite = filter.contains("compositeFilter") ? filter["compositeFilter"] : json();
    const std::string op = composite.is_object() ? composite.value("op", "") : "";
    if (op != "AND" && op != "OR") {
        invalid("A composite filter needs the operator AND or OR.");
    }
    Filter result{Filter::Kind::Composite, std::nullopt, op, {}, {}};
    for (const auto& child : composite.value("filters", json::array())) {
        result.children.push_back(parseFilter(child, depth + 1));
    }
    return result;
}

FirestoreQuery::Filter FirestoreQuery::parseFieldFilter(const json& filter)
{
    if (!filter.is_object()) {
        invalid("fieldFilter must be an object.");
    }
    const std::string op = filter.value("op", "");
    if (!fieldOperators.contains(op)) {
        invalid("Unknown field filter operator \"" + op + "\".");
    }
    json value = FirestoreValue::normalise(filter.value("value", json()));
    // Checked here because arrayElements() would later treat any other value as an empty list and
    // hide the mistake.
    if ((op == "IN" || op == "NOT_IN" || op == "ARRAY_CONTAINS_ANY") && !value.contains("arrayValue")) {
        invalid(op + " needs an array value.");
    }
    return {Filter::Kind::Field, fieldReference(filter.value("field", json())), op, std::move(value), {}};
}

FirestoreQuery::Filter FirestoreQuery::parseUnaryFilter(const json& filter)
{
    if (!filter.is_object()) {
        invalid("unaryFilter must be an object.");
    }
    const std::string op = filter.value("op", "");
    if (op != "IS_NULL" && op != "IS_NOT_NULL" && op != "IS_NAN" && op != "IS_NOT_NAN") {
        invalid("Unknown unary filter operator \"" + op + "\".");
    }
    return {Filter::Kind::Unary, fieldReference(filter.value("field", json())), op, {}, {}};
}

// Searches depth first and returns the first inequality in the order the filters were written,
// looking into AND and OR alike. Further inequalities on other fields do not affect the default
// order.
std::optional<FieldPath> FirestoreQuery::inequalityField(const Filter& filter)
{
    if (filter.kind == Filter::Kind::Field && inequalityOperators.contains(filter.op)) {
        return filter.path;
    }
    for (const auto& child : filter.children) {
        if (auto field = inequalityField(child)) {
            return field;
        }
    }
    return std::nullopt;
}

void FirestoreQuery::parseOrder(const json& query)
{
    for (const auto& order : query.value("orderBy", json::array())) {
        // An entry that is no object gets an empty direction, so the check below refuses it along
        // with misspelt directions.
        const std::string direction = order.is_object() ? order.value("direction", "ASCENDING") : "";
        if (direction != "ASCENDING" && direction != "DESCENDING") {
            invalid("An order needs a field and the direction ASCENDING or DESCENDING.");
        }
        m_orders.push_back({fieldReference(order.value("field", json())), direction == "DESCENDING"});
    }
    if (m_orders.empty() && m_filter) {
        // Without an explicit order the database orders by the field of an
        // inequality first.
        if (auto field = inequalityField(*m_filter)) {
            m_orders.push_back({*field, false});
        }
    }
    const bool orderedByName = std::any_of(m_orders.begin(), m_orders.end(),
                                           [](const Order& order) { return order.path.isDocumentName(); });
    // The name breaks ties and takes the direction of the last order: "score" descending is
    // followed by the name descending. With no order at all the name is ascending.
    if (!orderedByName) {
        m_orders.push_back({FieldPath::parse("__name__"), !m_orders.empty() && m_orders.back().descending});
    }
}

// The name is not among the fields, so its value is built in `scratch`. The returned pointer may
// point there and holds until the caller reuses or drops `scratch`.
const json* FirestoreQuery::valueOf(const Candidate& candidate, const FieldPath& path, json& scratch) const
{
    if (path.isDocumentName()) {
        scratch = {{"referenceValue", DocumentName::full(m_root, candidate.document.path)}};
        return &scratch;
    }
    return path.find(candidate.fields);
}

bool FirestoreQuery::matchesField(const Filter& filter, const json* value) const
{
    // An absent field fails every operator, including NOT_EQUAL and NOT_IN.
    if (!value) {
        return false;
    }
    const std::string& op = filter.op;
    if (op == "EQUAL") {
        return equalValues(*value, filter.value);
    }
    // A null field is excluded even though it differs from the operand. NaN does match here, as it
    // equals nothing.
    if (op == "NOT_EQUAL") {
        return !FirestoreValue::isNull(*value) && !equalValues(*value, filter.value);
    }
    if (comparisonOperators.contains(op)) {
        // Size comparisons hold within one type rank, so a string is neither less nor greater than
        // a number.
        if (FirestoreValue::typeRank(*value) != FirestoreValue::typeRank(filter.value)
            || FirestoreValue::isNaN(*value) || FirestoreValue::isNaN(filter.value)) {
            return false;
        }
        const int order = FirestoreValue::compare(*value, filter.value);
        return op == "LESS_THAN" ? order < 0
            : op == "LESS_THAN_OR_EQUAL" ? order <= 0
            : op == "GREATER_THAN" ? order > 0
                                   : order >= 0;
    }
    if (op == "ARRAY_CONTAINS") {
        return containsValue(arrayElements(*value), filter.value);
    }
    // The roles are swapped compared with ARRAY_CONTAINS: the list comes from the filter and the
    // single value from the document.
    if (op == "IN") {
        return containsValue(arrayElements(filter.value), *value);
    }
    if (op == "NOT_IN") {
        return !FirestoreValue::isNull(*value) && !containsValue(arrayElements(filter.value), *value);
    }
    // Parsing admits no other operators, so what is left is ARRAY_CONTAINS_ANY: one shared element
    // is enough.
    const json& wanted = arrayElements(filter.value);
    const json& elements = arrayElements(*value);
    return std::any_of(wanted.begin(), wanted.end(),
                       [&elements](const json& element) { return containsValue(elements, element); });
}

bool FirestoreQuery::matches(const Filter& filter, const Candidate& candidate) const
{
    json scratch;
    switch (filter.kind) {
    case Filter::Kind::Field:
        return matchesField(filter, valueOf(candidate, *filter.path, scratch));
    case Filter::Kind::Unary: {
        const json* value = valueOf(candidate, *filter.path, scratch);
        if (!value) {
            return false;
        }
        if (filter.op == "IS_NULL") return FirestoreValue::isNull(*value);
        if (filter.op == "IS_NOT_NULL") return !FirestoreValue::isNull(*value);
        if (filter.op == "IS_NAN") return FirestoreValue::isNaN(*value);
        // IS_NOT_NAN remains. The rank test keeps it from matching values of other types, which
        // are not NaN either.
        return FirestoreValue::typeRank(*value) == 2 && !FirestoreValue::isNaN(*value);
    }
    case Filter::Kind::Composite:
        // With no children, AND matches every document and OR matches none.
        if (filter.op == "AND") {
            return std::all_of(filter.children.begin(), filter.children.end(),
                               [&](const Filter& child) { return matches(child, candidate); });
        }
        return std::any_of(filter.children.begin(), filter.children.end(),
                           [&](const Filter& child) { return matches(child, candidate); });
    }
    return false;
}

// Dereferences the found fields without a check, because run() admits only candidates that have
// all of them and keeps them when it trims the rest. Candidates equal in all orders give false
// both ways, as the sort requires.
bool FirestoreQuery::before(const Candidate& left, const Candidate& right) const
{
    for (const auto& order : m_orders) {
        // Full names share the root, so their paths below it order them
        // as the names' reference values do.
        const int comparison = order.path.isDocumentName()
            ? left.document.path.compare(right.document.path)
            : FirestoreValue::compare(*order.path.find(left.fields), *order.path.find(right.fields));
        if (comparison != 0) {
            return order.descending ? comparison > 0 : comparison < 0;
        }
    }
    return false;
}

std::vector<StoredDocument> FirestoreQuery::run(const PageSource& nextPage) const
{
    std::vector<FieldPath> orderPaths;
    for (const auto& order : m_orders) {
        orderPaths.push_back(order.path);
    }
    // With a limit, no more than offset + limit candidates are ever needed.
    const std::size_t needed = m_limit ? m_offset + *m_limit : std::numeric_limits<std::size_t>::max();
    std::vector<Candidate> candidates;
    std::string after;
    // The first call passes an empty text, later ones the last path seen. The source has to
    // continue after that path and return an empty page at the end, or the loop would not finish.
    for (auto page = nextPage(after); !page.empty(); page = nextPage(after)) {
        // Copied before the documents are moved out of the page below.
        after = page.back().path;
        for (auto& document : page) {
            Candidate candidate{std::move(document), {}};
            candidate.fields = candidate.document.fields();
            json scratch;
            // Leaves out documents without a sort field: ordering by "score" drops those that have
            // no score.
            const bool hasOrderFields = std::all_of(orderPaths.begin(), orderPaths.end(), [&](const FieldPath& path) {
                return valueOf(candidate, path, scratch) != nullptr;
            });
            if (hasOrderFields && (!m_filter || matches(*m_filter, candidate))) {
                // Done after matching, as the filter may read other fields. Sorting needs no more
                // than these, which keeps waiting candidates small; the document itself stays
                // whole for the result.
                candidate.fields = FieldPath::project(candidate.fields, orderPaths);
                candidates.push_back(std::move(candidate));
            }
        }
        if (candidates.size() >= needed) {
            if (orderedByNameOnly()) {
                break;  // the pages come in name order: nothing later can come first
            }
            // Trimming waits until twice the needed number is held, so its cost is spread over
            // many candidates. With offset 10 and limit 20, 30 are needed, and the list is cut
            // back to 30 once it reaches 60. Halving the size avoids the overflow that doubling
            // `needed` could cause when there is no limit.
            if (candidates.size() / 2 >= needed) {
                keepFirst(candidates, needed);
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [this](const Candidate& left, const Candidate& right) { return before(left, right); });
    std::vector<StoredDocument> results;
    // The offset counts in sorted order, so it applies after the sort. One beyond the last
    // candidate gives an empty result.
    for (std::size_t i = m_offset; i < candidates.size() && (!m_limit || results.size() < *m_limit); ++i) {
        results.push_back(std::move(candidates[i].document));
    }
    return results;
}

// Moves the first `count` candidates to the front without sorting them, which is cheaper than a
// full sort; run() sorts what remains at the end. `count` must not exceed the number of
// candidates.
void FirestoreQuery::keepFirst(std::vector<Candidate>& candidates, std::size_t count) const
{
    std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end(),
                     [this](const Candidate& left, const Candidate& right) { return before(left, right); });
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end());
}

bool FirestoreQuery::orderedByNameOnly() const
{
    // Descending name order does not qualify, since its first results come in the last pages.
    return m_orders.size() == 1 && m_orders.front().path.isDocumentName() && !m_orders.front().descending;
}

}  // namespace inkvane
