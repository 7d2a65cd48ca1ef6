/*
 * Wraps one HTTP client on a loopback port and speaks JSON to the boards service. SignIn returns
 * the id and token that Submit then sends, so a test signs in before it submits. SignIn and Get
 * check the status themselves, while Submit hands back the raw result for its caller to judge.
 */
#pragma once
// A test's client of crumbala-boards: sign in, submit, read a page, each checked for its status.
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace boards_test {

struct Player {
    std::string id;
    std::string token;
};

class BoardsClient {
public:
    explicit BoardsClient(int port) : m_http("127.0.0.1", port) {}

    Player SignIn(const std::string& name, const std::string& country = "KR") {
        const auto result =
            m_http.Post("/v1/players", nlohmann::json{{"name", name}, {"country", country}}.dump(), "application/json");
        EXPECT_TRUE(result && result->status == 201) << (result ? result->body : "no answer");
        // EXPECT_TRUE records the failure but goes on, so this return keeps the parse off a
        // missing or refused answer. The caller then holds an empty id and token.
        if (!result || result->status != 201) return {};
        const nlohmann::json body = nlohmann::json::parse(result->body);
        return {body["player"], body["token"]};
    }

    httplib::Result Submit(const Player& as, const std::string& board, std::int64_t value, const std::string& row = "") {
        const httplib::Headers headers = {{"Authorization", "Bearer " + as.token}};
        // A given row names another player in the body than the one whose token is sent.
        const std::string body = nlohmann::json{{"player", row.empty() ? as.id : row}, {"value", value}}.dump();
        return m_http.Post(("/v1/boards/" + board + "/scores").c_str(), headers, body, "application/json");
    }

    nlohmann::json Get(const std::string& path) {
        const auto result = m_http.Get(path.c_str());
        EXPECT_TRUE(result && result->status == 200) << path << ": " << (result ? result->body : "no answer");
        return result && result->status == 200 ? nlohmann::json::parse(result->body) : nlohmann::json();
    }

    /// A page's rows as "rank name value" lines, best first.
    static std::vector<std::string> Names(const nlohmann::json& rows) {
        // Rows keep the answer's order: rank 1, name Ann, value 500 becomes "1 Ann 500".
        std::vector<std::string> out;
        for (const nlohmann::json& row : rows)
            out.push_back(std::to_string(row["rank"].get<int>()) + " " + row["name"].get<std::string>() + " " +
                          std::to_string(row["value"].get<std::int64_t>()));
        return out;
    }

    httplib::Client& Http() { return m_http; }

private:
    httplib::Client m_http;
};

}  // namespace boards_test
