-- accounts:lookup with the ID token in the body, for inkvane-server and the
-- official auth emulator alike.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"idToken":"' .. os.getenv("ID_TOKEN") .. '"}'
