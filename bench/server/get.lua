-- An authenticated GET of one document; ID_TOKEN comes from the environment.
wrk.method = "GET"
wrk.headers["Authorization"] = "Bearer " .. os.getenv("ID_TOKEN")
