/*
 * Checks which links Device::OpenURL takes and how they reach the desktop's programs. The fixture
 * writes small shell scripts and gives them to Device as the query program, which tells whether a
 * handler exists, and the open program, which notes its arguments in opened.txt. Record mode keeps
 * the links in a list instead. OpenURL's result says only that the link was taken, so the tests
 * call WaitForLinkOpeners and then read the file or the log to learn what became of it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/device/Device.h"
#include "support/TempDir.h"

using platform::Device;
using ::testing::HasSubstr;

namespace {

class LinkOpenerTest : public ::testing::Test {
protected:
    // Both calls find the folder in place: the members are built before the constructor's body and
    // destroyed after the destructor's.
    LinkOpenerTest() { Device::Init(data.Str()); }
    ~LinkOpenerTest() override { Device::Init(data.Str()); }

    // A stand-in desktop program: a shell script of our own (the link only ever reaches it as "$1").
    std::string Program(const std::string& name, const std::string& body) const {
        const std::string path = bin.Write(name, "#!/bin/sh\n" + body + "\n");
        // Without the execute bit the script could not be started as a program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // The stand-in opener writes its argument count, then each argument on a line of its own.
    void StandInDesktop(const std::string& handledSchemes) {
        // The query script compares its third argument with the given shell pattern, so "*"
        // accepts any type. Without a match it prints nothing and still exits with 0, which means
        // that the missing handler shows in the empty output and not in the status.
        Device::SetLinkPrograms({
            .query = Program("query", "case \"$3\" in " + handledSchemes + ") echo browser.desktop;; esac"),
            .open = Program("open", "printf '%s\\n' \"$#\" \"$@\" > " + opened.string()),
        });
    }

    // The first line is the argument count. If the opener never ran, the file is missing and the
    // list is empty.
    std::vector<std::string> OpenedArguments() const {
        std::ifstream in(opened);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir data;
    TempDir bin;
    // Declared after bin, since members are initialised in order of declaration and this path is
    // built from bin's.
    const std::filesystem::path opened = bin.Path() / "opened.txt";
};

TEST_F(LinkOpenerTest, OnlyStoreWebAndMailLinksWithoutControlCharactersAreTaken) {
    struct Case {
        std::string link;
        bool taken;
    };
    // The scheme is matched without regard to case, and something must follow its prefix. Bytes
    // above 0x7F pass as text, but the two-byte form of a C1 control does not. The last row gives
    // its length, 25 bytes of link plus the NUL and the x, because a plain literal would end at
    // the NUL and leave a link that is taken.
    const std::vector<Case> cases{
        {"market://details?id=com.crumbala.game", true},
        {"MARKET://details?id=com.crumbala.game", true},
        {"http://crumbala.example", true},
        {"https://crumbala.example/a b?q=caf\xc3\xa9", true},
        {"mailto:help@crumbala.example?subject=%5BCrumbala%5D%20&body=%0A", true},
        {"mailto:", false},
        {"https://", false},
        {"https:crumbala.example", false},
        {"market:details?id=x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan#Intent;scheme=x;end", false},
        {"crumbala.example", false},
        {"", false},
        {"--help https://crumbala.example", false},
        {"https://crumbala.example/\n--new-window", false},
        {"https://crumbala.example/\t", false},
        {"https://crumbala.example/\x7f", false},
        {"https://crumbala.example/\xc2\x85", false},  // NEL, a C1 control in UTF-8
        {std::string("https://crumbala.example/\0x", 27), false},
    };
    Device::SetRecordLinks(true);
    engine::LogCapture log;
    std::vector<std::string> taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(Device::OpenURL(c.link), c.taken);
        if (c.taken) taken.push_back(c.link);
    }
    EXPECT_EQ(Device::OpenedLinks(), taken);
    // One line for each refusal: 20 cases less the 5 taken make 15.
    EXPECT_EQ(log.Count("link refused"), static_cast<int>(cases.size() - taken.size()));
    // A refused link cannot forge a log line of its own.
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    // The byte is counted from zero: the link's first 25 bytes, 0 to 24, are in order and the line
    // feed is byte 25. It appears in the log as an escape.
    EXPECT_TRUE(log.Contains(
        "# link refused (control character at byte 25) : https://crumbala.example/\\x0A--new-window"));
    EXPECT_TRUE(log.Contains("https://crumbala.example/\\xC2\\x85"));
}

TEST_F(LinkOpenerTest, RecordModeNeverAsksTheDesktop) {
    // This desktop would open any link, so a missing file can only come from record mode and not
    // from a missing handler.
    StandInDesktop("*");
    Device::SetRecordLinks(true);
    EXPECT_TRUE(Device::OpenURL("https://crumbala.example"));
    Device::WaitForLinkOpeners();
    EXPECT_FALSE(std::filesystem::exists(opened));
}

TEST_F(LinkOpenerTest, TheLinkReachesTheOpenerAsOneArgumentThatNoShellReads) {
    StandInDesktop("x-scheme-handler/https");
    // Read by a shell, the link would run touch and leave one of the two marker files. It also
    // holds a space, so splitting it into words would give a count above 1.
    const std::string link = "https://crumbala.example/?a=1;touch${IFS}" +
                             (bin.Path() / "semicolon").string() + "&b=$(touch " +
                             (bin.Path() / "substituted").string() + ")`id`'\"|*";
    EXPECT_TRUE(Device::OpenURL(link));
    Device::WaitForLinkOpeners();
    EXPECT_EQ(OpenedArguments(), (std::vector<std::string>{"1", link}));
    EXPECT_FALSE(std::filesystem::exists(bin.Path() / "semicolon"));
    EXPECT_FALSE(std::filesystem::exists(bin.Path() / "substituted"));
}

TEST_F(LinkOpenerTest, WithoutAHandlerOrProgramsTheLogSaysWhy) {
    StandInDesktop("x-scheme-handler/https");
    engine::LogCapture log;
    // Still true: the link has an accepted form, and the missing handler is reported only in the
    // log.
    EXPECT_TRUE(Device::OpenURL("market://details?id=com.crumbala.game"));
    Device::WaitForLinkOpeners();
    EXPECT_FALSE(std::filesystem::exists(opened));
    EXPECT_TRUE(
        log.Contains("# cannot open link (no program on this desktop opens market: links) : "
                     "market://details?id=com.crumbala.game"));

    // Neither program exists here, and the log names the query program, which is needed first.
    Device::SetLinkPrograms(
        {.query = (bin.Path() / "no-query").string(), .open = (bin.Path() / "no-open").string()});
    EXPECT_TRUE(Device::OpenURL("mailto:help@crumbala.example"));
    Device::WaitForLinkOpeners();
    EXPECT_THAT(log.Lines().back().text,
                HasSubstr("cannot ask the desktop, " + (bin.Path() / "no-query").string() + " missing"));

    // This query names a handler whatever it is asked, so the failure moves on to the open
    // program.
    Device::SetLinkPrograms(
        {.query = Program("any", "echo mail.desktop"), .open = (bin.Path() / "no-open").string()});
    EXPECT_TRUE(Device::OpenURL("mailto:help@crumbala.example"));
    Device::WaitForLinkOpeners();
    EXPECT_THAT(log.Lines().back().text,
                HasSubstr("# cannot open link (" + (bin.Path() / "no-open").string() + " missing)"));

    // Here both programs start, and the opener's exit status of 4 has to appear in the log.
    Device::SetLinkPrograms(
        {.query = Program("any2", "echo mail.desktop"), .open = Program("fails", "exit 4")});
    EXPECT_TRUE(Device::OpenURL("mailto:help@crumbala.example"));
    Device::WaitForLinkOpeners();
    EXPECT_THAT(log.Lines().back().text, HasSubstr("fails ended with 4) : mailto:help@crumbala.example"));
}

}  // namespace
