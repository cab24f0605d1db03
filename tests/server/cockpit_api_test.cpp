// The API over a panel held in memory: its routes are the table's, and, its
// steps costing time as a real one's do, a long step is answered at once and
// spread over the ticks, and no more than a minute of steps may wait.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "cockpit/server/access.h"
#include "cockpit/server/cockpit_api.h"
#include "tests/server/memory_panel.h"

namespace {

constexpr const char* api_token = "api-test-token-0123456789";

// A request with the token; the answer, or status 0 while it is left waiting.
cockpit::HttpResponse request(cockpit::CockpitApi& api, const std::string& method,
                              const std::string& path, const std::string& body) {
    cockpit::HttpRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.has_host = true;
    r.host = "127.0.0.1:8080";
    r.content_type = "application/json";
    r.authorization = std::string("Bearer ") + api_token;
    r.local_address = "127.0.0.1";
    cockpit::HttpResponse answer;
    answer.status = 0;
    api.handle(r, [&answer](cockpit::HttpResponse a) { answer = std::move(a); });
    return answer;
}

cockpit::HttpResponse control(cockpit::CockpitApi& api, const std::string& body) {
    return request(api, "POST", "/api/control", body);
}

TEST(CockpitApi, ALongStepIsAnsweredAtOnceSpreadOverTicksAndAQueuePastAMinuteRefused) {
    memory_panel::MemoryPanel panel;
    cockpit::Access access(api_token, "127.0.0.1", 8080);
    cockpit::CockpitApi api(panel, memory_panel::vocabulary(), KSV80_SOURCE_DIR "/cockpit/web",
                            access);
    ASSERT_EQ(control(api, R"({"paused": true})").status, 200);
    panel.step_cost = std::chrono::milliseconds(2);
    const uint64_t before = panel.steps();

    const auto t0 = std::chrono::steady_clock::now();
    cockpit::HttpResponse first = control(api, R"({"step": 1080})");
    const auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_LT(took, std::chrono::milliseconds(200)) << "about a step's time, not 1080 steps'";
    const int left = nlohmann::json::parse(first.body).at("steps_left").get<int>();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 1080);

    cockpit::HttpResponse more = control(api, R"({"step": 1080})");
    EXPECT_EQ(more.status, 400);
    EXPECT_NE(more.body.find(std::to_string(left) +
                             " frames are still to run, and at most 1080 may wait"),
              std::string::npos)
        << more.body;

    // The rest runs over the ticks, and nothing more.
    panel.step_cost = std::chrono::microseconds(0);
    for (int i = 0; i < 100 && panel.steps() < before + 1080; ++i) api.tick();
    EXPECT_EQ(panel.steps(), before + 1080);
    EXPECT_EQ(nlohmann::json::parse(control(api, R"({"step": 1})").body).at("steps_left"), 0);
}

TEST(CockpitApi, EveryRouteOfTheTableIsServedAndListedAndNoOtherIs) {
    memory_panel::MemoryPanel panel;
    cockpit::Access access(api_token, "127.0.0.1", 8080);
    cockpit::CockpitApi api(panel, memory_panel::vocabulary(), KSV80_SOURCE_DIR "/cockpit/web",
                            access);
    const std::string list = cockpit::CockpitApi::route_list();
    for (const cockpit::CockpitApi::Route& r : cockpit::CockpitApi::routes()) {
        const std::string method = r.method, path = r.path;
        SCOPED_TRACE(method + " " + path);
        // Reaching its handler: at worst a complaint about what it was given.
        cockpit::HttpResponse served = request(api, method, path, "{}");
        EXPECT_NE(served.status, 405) << served.body;
        EXPECT_EQ(served.body.find("no such API"), std::string::npos) << served.body;
        EXPECT_NE(list.find(method + (method == "GET" ? "  " : " ") + path), std::string::npos);
        // The other method, where the table has no row for it.
        const std::string other = method == "GET" ? "POST" : "GET";
        bool listed = false;
        for (const cockpit::CockpitApi::Route& o : cockpit::CockpitApi::routes())
            listed = listed || (other == o.method && path == o.path);
        if (!listed && path.rfind(cockpit::CockpitApi::api_prefix, 0) == 0) {
            cockpit::HttpResponse refused = request(api, other, path, "{}");
            EXPECT_EQ(refused.status, 405) << refused.body;
            EXPECT_NE(refused.body.find("not allowed on " + path), std::string::npos);
        }
    }
    EXPECT_EQ(request(api, "GET", "/api/nothing", "").status, 404);
    EXPECT_EQ(request(api, "PUT", "/api/layout", "").status, 405);
    EXPECT_EQ(request(api, "POST", "/index.html", "{}").status, 405);
}

}  // namespace
