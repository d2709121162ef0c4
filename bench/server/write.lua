-- Full writes (PATCH without a mask) of documents in the account's own
-- signatures collection, cycling through 1000 document ids.
local counter = 0
local token = os.getenv("ID_TOKEN")
local collection = os.getenv("COLLECTION_PATH")

request = function()
    counter = counter + 1
    local id = "bench-" .. (counter % 1000)
    local body = '{"fields":{"id":{"stringValue":"' .. id .. '"},"name":{"stringValue":"Load test"},'
        .. '"fontSize":{"integerValue":"' .. counter .. '"},"color":{"stringValue":"#1a2b3c"},'
        .. '"entries":{"arrayValue":{"values":[{"mapValue":{"fields":{"text":{"stringValue":"ada@example.com"},'
        .. '"row":{"integerValue":"1"}}}}]}}}}'
    return wrk.format("PATCH", collection .. "/" .. id,
                      {["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json"}, body)
end
