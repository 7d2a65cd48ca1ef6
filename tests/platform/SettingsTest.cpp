/*
 * Checks how platform::Settings loads the private key and the salts. The tests write a
 * settings.json into temporary folders, call Settings::Load on them, and then look at its result
 * and at the log lines captured meanwhile. One test packages secrets of a wrong form and expects
 * the load to fail; the other adds a second file in the data folder and checks which of its values
 * take effect.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// The lengths, 8, 9, 8, 8 and 11, count by position: the rows below break the form by cutting the
// last salt to 10 or by swapping the first two, which puts 9 where 8 belongs.
const json kSalts = {"fK3mP8qa", "Lz4vT9wbX", "r2Hn7CjY", "Bq6sW1dM", "tE5gU8kVz3N"};

// Both secrets come in as raw JSON rather than as strings, so that a row can also pass null or a
// number among the salts.
json PackagedSettings(const json& privateKey, const json& salts) {
    return {{"support_mail", "support@crumbala.example"}, {"private_key", privateKey}, {"salts", salts}};
}

TEST(SettingsTest, PackagedSecretsOfTheWrongFormStopTheStartWithOneLine) {
    const struct {
        const char* what;
        json privateKey;
        json salts;
    } rows[] = {
        {"key of 15", "Q7mZ2xKc9RtB4wN", kSalts},
        {"key of 17", "Q7iA9oGy1LoN7nRbX", kSalts},
        {"key with a dash", "Q7mZ2xKc9RtB-wNe", kSalts},
        {"last salt of 10", "Q7iA9oGy1LoN7nRb", {"fK3mP8qa", "Lz4vT9wbX", "r2Hn7CjY", "Bq6sW1dM", "tE5gU8kVz3"}},
        {"salts swapped", "Q7iA9oGy1LoN7nRb", {"Lz4vT9wbX", "fK3mP8qa", "r2Hn7CjY", "Bq6sW1dM", "tE5gU8kVz3N"}},
        {"four salts", "Q7iA9oGy1LoN7nRb", {"fK3mP8qa", "Lz4vT9wbX", "r2Hn7CjY", "Bq6sW1dM"}},
        {"salt not a text", "Q7iA9oGy1LoN7nRb", {"fK3mP8qa", 12345678, "r2Hn7CjY", "Bq6sW1dM", "tE5gU8kVz3N"}},
        {"no secrets", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir resources;
        const std::string file = resources.Write("settings.json", PackagedSettings(row.privateKey, row.salts).dump());
        engine::LogCapture log;
        EXPECT_FALSE(platform::Settings::Load(resources.Str(), ""));
        const std::vector<engine::LogLine> lines = log.Lines();
        // An ASSERT, because the next line reads lines[0].
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0].text;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find("private_key must be 16"), std::string::npos) << line;
        // Looks for the first characters that the keys in the rows share, so that even a shortened
        // key in the message would be noticed.
        EXPECT_EQ(line.find("Q7mZ2x"), std::string::npos) << "a secret in the log: " << line;
    }
}

TEST(SettingsTest, OnlyThePackagedFileSetsTheSecrets) {
    const TempDir resources;
    const TempDir data;
    resources.Write("settings.json", PackagedSettings("Q7iA9oGy1LoN7nRb", kSalts).dump());
    // The support mail is overridden as well: its arrival below shows that this file was read and
    // only its secrets were passed over.
    data.Write("settings.json", json{{"private_key", "AAAAAAAAAAAAAAAA"},
                                     {"salts", {"a", "b", "c", "d", "e"}},
                                     {"support_mail", "other@crumbala.example"}}
                                    .dump());
    engine::LogCapture log;
    ASSERT_TRUE(platform::Settings::Load(resources.Str(), data.Str()));
    const platform::SettingsValues& settings = platform::Settings::Get();
    EXPECT_EQ(settings.privateKey, "Q7iA9oGy1LoN7nRb");
    EXPECT_EQ(settings.salts[0], "fK3mP8qa");
    EXPECT_EQ(settings.salts[4], "tE5gU8kVz3N");
    EXPECT_EQ(settings.supportMail, "other@crumbala.example");
    EXPECT_EQ(log.Count("are build configuration and are ignored"), 1);
    EXPECT_TRUE(platform::Settings::SecretsError(settings).empty());
}

}  // namespace
