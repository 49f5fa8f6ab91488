// quorvane-cli against in-test loopback servers: the request text of every subcommand as it
// reaches the wire, the JSON it prints, and its exit codes.
#include "tools/cli/Cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/AESEncrypt.h"
#include "net/ServerEnv.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"
#include "support/WireText.h"

using namespace game;

namespace {

using quorvane::test::LoopbackServer;
using quorvane::test::LoopbackUdpReceiver;
using quorvane::test::ReadableRequest;
using quorvane::test::RefusingPort;

// The exit code starts at -1, which none of the tests expects, so a run that never set it cannot
// pass for a result.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Calls the CLI inside the test process. The arguments carry no program name, and settings a run
// leaves in g_SrvEnv are seen by the next run unless they are reset.
CliRun RunWith(const std::vector<std::string>& args) {
    CliRun run;
    run.exitCode = quorvane::cli::RunCli(args, run.out, run.err);
    return run;
}

// The command line with the server option in front.
CliRun RunAgainst(int port, std::vector<std::string> args) {
    // Global options come before the subcommand. The vector is taken by value, so the caller's
    // list keeps the subcommand as its first element.
    args.insert(args.begin(), {"--server", "127.0.0.1:" + std::to_string(port)});
    return RunWith(args);
}

// Counts line ends, not pieces of text: "a\nb" gives 1 and a text without a line end gives 0. A
// result of 1 therefore means that one line was properly ended.
std::size_t LineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" by "aa" in "aba" gives "aabaa". The searched text must not be empty, as
// an empty one is found at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The CLI works on the global g_SrvEnv, so the fixture saves server entry 0 when it is built,
// before any run can change it, and puts it back in TearDown. Tests thereby do not depend on their
// order within one process.
class CliTest : public ::testing::Test {
protected:
    CliTest()
        : m_savedAddress(g_SrvEnv.GetTableAddress(0)), m_savedPort(g_SrvEnv.GetTablePort(0)) {}

    // Gives language and push id known values, because --lang and --push-id of an earlier run stay
    // in the global settings. Also called by TearDown and between the rows of the exchange test.
    void SetUp() override {
        g_SrvEnv.SetLanguage("ko");
        g_SrvEnv.SetGCMRegID("");
    }
    void TearDown() override {
        SetUp();
        // Runs after every test, even when an ASSERT ended the body early.
        g_SrvEnv.SetServerTable(m_savedAddress.c_str(), m_savedPort);
    }

private:
    std::string m_savedAddress;
    int m_savedPort;
};

// Korean texts as the server sends them (CP949) and as the CLI prints them (UTF-8).
const std::string kKimCp949 = "\xB1\xE8";
// One syllable, U+AE40: two bytes in CP949 and three in UTF-8. The requests carry the UTF-8 bytes
// as hexadecimal digits, EAB980.
const std::string kKimUtf8 = "\xEA\xB9\x80";
const std::string kHelloCp949 = "\xBE\xC8\xB3\xE7";
// Two syllables, so four bytes in CP949 become six in UTF-8.
const std::string kHelloUtf8 = "\xEC\x95\x88\xEB\x85\x95";

// One whole exchange: the command line, the reply the server gives to it, and the request, output
// and exit code that must result.
struct ExchangeCase {
    // Shown by SCOPED_TRACE when the row fails; several rows use the same subcommand, so the name
    // tells them apart.
    const char* name;
    std::vector<std::string> args;
    // Sent as it stands, so Korean texts are in CP949 here and in UTF-8 in the expected JSON.
    std::string reply;
    std::string expectedRequest;  // readable form (enciphered payloads deciphered)
    // "@REQUEST@" stands for the request text as it went over the wire.
    std::string expectedJson;
    int exitCode;
};

// Builds the table of exchanges. The separators in the replies differ by family: fields of an
// entry are split by "^", but entries by "&&" in items, rewards, packs and rankings, by "&" in
// levels and by "^^" in achievements. A row for a new subcommand has to follow the form of its own
// family.
std::vector<ExchangeCase> ExchangeCases() {
    // The output of the commands whose request is enciphered and whose reply has no fields. Such
    // output shows the text as sent and, as payload, the plain text behind it.
    const std::string enciphered =
        R"({"command":"@COMMAND@","request":"@REQUEST@","payload":"@PAYLOAD@",)"
        R"("result_code":"0000","second_status":"s","reply":{}})";
    // Fills in command and payload in a copy of the template. @REQUEST@ stays, because the
    // enciphered text is taken from what the server received once the row has run.
    const auto encipheredJson = [&](const std::string& command, const std::string& payload) {
        std::string json = enciphered;
        ReplaceAll(json, "@COMMAND@", command);
        ReplaceAll(json, "@PAYLOAD@", payload);
        return json;
    };
    const std::string stamp = "20141001093000";
    // Two entries with the name in hexadecimal UTF-8: 4B696D is "Kim" and EAB980 is the Korean
    // name. One ASCII and one Korean name show that the output gives both the digits and the
    // readable text.
    const std::string rankingReply = "0000&s&" + stamp + "&4B696D^1^500&&EAB980^2^400";
    // The four ranking commands share one reply and differ only in the command name and the
    // request code, so they share this expected text.
    const auto rankingJson = [&](const std::string& command, const std::string& request) {
        return R"({"command":")" + command + R"(","request":")" + request +
               R"(","result_code":"0000","second_status":"s","reply":{"stamp":")" + stamp +
               R"(","entries":[{"name_hex":"4B696D","name":"Kim","rank":"1","score":"500"},)"
               R"({"name_hex":"EAB980","name":")" +
               kKimUtf8 + R"(","rank":"2","score":"400"}]}})";
    };
    // Rows that fix a rule: version flag "0" means an update is required and "1" that it is not.
    // user-change sends FREE_MONEY before ITEM3 although the command line names them the other way
    // round. An empty push id still keeps its place, which gives the "&&" at the end of
    // user-insert. Code "9907" exits 0 for notice and rewards, with empty fields or an empty list,
    // but 4 for items.
    return {
        {"version",
         {"version", "1.2"},
         "0000&0&s",
         "0001&0000&1.2",
         R"({"command":"version","request":"0001&0000&1.2","result_code":"0000",)"
         R"("second_status":"s","reply":{"version_flag":"0","update_required":true}})",
         0},
        {"user-insert",
         {"user-insert", "--player", "P1", "--name", kKimUtf8},
         "0000&s",
         "0202&0000&P1&EAB980&ko&&",
         encipheredJson("user-insert", "0000&P1&EAB980&ko&&"),
         0},
        {"user-insert with language and push id",
         {"--lang", "en", "--push-id", "G7", "user-insert", "--player", "P1", "--name", "Kim"},
         "0000&s",
         "0202&0000&P1&4B696D&en&G7&",
         encipheredJson("user-insert", "0000&P1&4B696D&en&G7&"),
         0},
        {"user-change in key order",
         {"user-change", "--player", "P1", "ITEM3=2", "FREE_MONEY=1500"},
         "0000&s",
         "0203&0000&P1&FREE_MONEY=1500&ITEM3=2&",
         encipheredJson("user-change", "0000&P1&FREE_MONEY=1500&ITEM3=2&"),
         0},
        {"user-change without values",
         {"user-change", "--player", "P1"},
         "0000&s",
         "0203&0000&P1&",
         encipheredJson("user-change", "0000&P1&"),
         0},
        {"time",
         {"time", "--player", "P1"},
         "0000&s&" + stamp,
         "0299&0000&P1&",
         R"({"command":"time","request":"0299&0000&P1&","result_code":"0000",)"
         R"("second_status":"s","reply":{"server_time":")" +
             stamp + R"("}})",
         0},
        {"items",
         {"items"},
         "0000&s&0001^0^100^" + kKimCp949 + "^Exp^" + kHelloCp949 + "^Double&&0002^0^0^^^^",
         "0601&0000&",
         R"({"command":"items","request":"0601&0000&","result_code":"0000",)"
         R"("second_status":"s","reply":{"items":[{"code":"0001","reserved":"0","price":"100",)"
         R"("name_korean":")" +
             kKimUtf8 + R"(","name_english":"Exp","explanation_korean":")" + kHelloUtf8 +
             R"(","explanation_english":"Double"},{"code":"0002","reserved":"0","price":"0",)"
             R"("name_korean":"","name_english":"","explanation_korean":"",)"
             R"("explanation_english":""}]}})",
         0},
        {"levels",
         {"levels"},
         "0000&s&1^100^5^1^10^1&2^250^5^2^10^2",
         "0701&0000&",
         R"({"command":"levels","request":"0701&0000&","result_code":"0000",)"
         R"("second_status":"s","reply":{"levels":[)"
         R"({"level":"1","exp":"100","score_base":"5","score_rate":"1","money_base":"10",)"
         R"("money_rate":"1"},)"
         R"({"level":"2","exp":"250","score_base":"5","score_rate":"2","money_base":"10",)"
         R"("money_rate":"2"}]}})",
         0},
        {"notice",
         {"notice", "--player", "P1"},
         "0000&s&f2&N7&01&f5&f6&f7&f8&f9&500&0&" + kHelloCp949 + "&Hello",
         "0301&0000&P1&ko",
         R"({"command":"notice","request":"0301&0000&P1&ko","result_code":"0000",)"
         R"("second_status":"s","reply":{"field_2":"f2","notice_id":"N7","reward_type":"01",)"
         R"("field_5":"f5","field_6":"f6","field_7":"f7","field_8":"f8","field_9":"f9",)"
         R"("amount":"500","item_number":"0","text_korean":")" +
             kHelloUtf8 + R"(","text_english":"Hello"}})",
         0},
        {"notice: none",
         {"notice", "--player", "P1"},
         "9907&s",
         "0301&0000&P1&ko",
         R"({"command":"notice","request":"0301&0000&P1&ko","result_code":"9907",)"
         R"("second_status":"s","reply":{"field_2":"","notice_id":"","reward_type":"",)"
         R"("field_5":"","field_6":"","field_7":"","field_8":"","field_9":"","amount":"",)"
         R"("item_number":"","text_korean":"","text_english":""}})",
         0},
        {"rewards",
         {"rewards", "--player", "P1"},
         "0000&s&k&SEQ1^a^b^01^0^300^" + kHelloCp949 + "&&SEQ2^a^b^02^3^2^x",
         "0501&0000&P1",
         R"({"command":"rewards","request":"0501&0000&P1","result_code":"0000",)"
         R"("second_status":"s","reply":{"kept":"k","rewards":[)"
         R"({"sequence":"SEQ1","kept_1":"a","kept_2":"b","type":"01","item_number":"0",)"
         R"("amount":"300","message":")" +
             kHelloUtf8 +
             R"("},{"sequence":"SEQ2","kept_1":"a","kept_2":"b","type":"02",)"
             R"("item_number":"3","amount":"2","message":"x"}]}})",
         0},
        {"rewards: none",
         {"rewards", "--player", "P1"},
         "9907&s",
         "0501&0000&P1",
         R"({"command":"rewards","request":"0501&0000&P1","result_code":"9907",)"
         R"("second_status":"s","reply":{"kept":"","rewards":[]}})",
         0},
        {"reward-ack",
         {"reward-ack", "--player", "P1", "--seq", "SEQ1"},
         "0000&s",
         "0504&0000&P1&SEQ1&",
         encipheredJson("reward-ack", "0000&P1&SEQ1&"),
         0},
        {"packs",
         {"packs"},
         "0000&s&1^1100^1000^0^money_1000&&5^5500^6000^1^money_6000",
         "0801&0000&",
         R"({"command":"packs","request":"0801&0000&","result_code":"0000",)"
         R"("second_status":"s","reply":{"packs":[)"
         R"({"pack_number":"1","price":"1100","money":"1000","replace_switch":"0",)"
         R"("product_id":"money_1000"},)"
         R"({"pack_number":"5","price":"5500","money":"6000","replace_switch":"1",)"
         R"("product_id":"money_6000"}]}})",
         0},
        {"rank-update",
         {"rank-update", "--player", "P1", "--name", "Kim", "--score", "1234"},
         "0000&s&" + stamp,
         "0199&0000&P1&4B696D&00000000&1234&",
         R"({"command":"rank-update","request":"@REQUEST@",)"
         R"("payload":"0000&P1&4B696D&00000000&1234&","result_code":"0000",)"
         R"("second_status":"s","reply":{"stamp":")" +
             stamp + R"("}})",
         0},
        {"rank-all",
         {"rank-all", "--player", "P1"},
         rankingReply,
         "0101&0000&P1&&00000000&&",
         rankingJson("rank-all", "0101&0000&P1&&00000000&&"),
         0},
        {"rank-my",
         {"rank-my", "--player", "P1"},
         rankingReply,
         "0103&0000&P1&&00000000&&",
         rankingJson("rank-my", "0103&0000&P1&&00000000&&"),
         0},
        {"rank-last-all",
         {"rank-last-all", "--player", "P1"},
         rankingReply,
         "0181&0000&P1&&00000000&&",
         rankingJson("rank-last-all", "0181&0000&P1&&00000000&&"),
         0},
        {"rank-last-my",
         {"rank-last-my", "--player", "P1"},
         rankingReply,
         "0183&0000&P1&&00000000&&",
         rankingJson("rank-last-my", "0183&0000&P1&&00000000&&"),
         0},
        {"achievements",
         {"achievements", "--player", "P1"},
         "0000&s&A1^^A2",
         "0401&0000&P1",
         R"({"command":"achievements","request":"0401&0000&P1","result_code":"0000",)"
         R"("second_status":"s","reply":{"achievements":["A1","A2"]}})",
         0},
        {"achievement-add",
         {"achievement-add", "--player", "P1", "--id", "A3"},
         "0000&s",
         "0404&0000&P1&A3",
         R"({"command":"achievement-add","request":"0404&0000&P1&A3","result_code":"0000",)"
         R"("second_status":"s","reply":{}})",
         0},
        // Codes other than "0000" print the reply and exit 4; "9907" only counts as
        // success where the family allows it.
        {"items: nothing to report is a failure here",
         {"items"},
         "9907&s",
         "0601&0000&",
         R"({"command":"items","request":"0601&0000&","result_code":"9907",)"
         R"("second_status":"s","reply":{"items":[]}})",
         4},
        {"version refused",
         {"version", "1.0"},
         "9001&1&s",
         "0001&0000&1.0",
         R"({"command":"version","request":"0001&0000&1.0","result_code":"9001",)"
         R"("second_status":"s","reply":{"version_flag":"1","update_required":false}})",
         4},
    };
}

// Runs every row through the real socket path: the request is checked as the server received it,
// and the output as the complete text.
TEST_F(CliTest, EachSubcommandSendsItsRequestAndPrintsTheParsedReply) {
    for (const ExchangeCase& c : ExchangeCases()) {
        SCOPED_TRACE(c.name);
        // Undoes the options of the row before. Otherwise the row with --lang en would leave "en"
        // behind, and notice, which sends the language, expects "ko".
        SetUp();
        // A new server for each row, so its list of requests holds this row's only.
        LoopbackServer server(LoopbackServer::AnswerText(c.reply));

        const CliRun run = RunAgainst(server.Port(), c.args);

        const std::vector<std::string> requests = server.Requests();
        // Fatal, because requests[0] is used below; it also catches a command that sends its
        // request twice.
        ASSERT_EQ(requests.size(), 1u);
        // Enciphered requests are compared by their deciphered payload with the padding removed,
        // plain ones as they are.
        EXPECT_EQ(ReadableRequest(requests[0]), c.expectedRequest);
        std::string expectedJson = c.expectedJson;
        // Puts in the text that really went over the wire, so the CLI must print the very bytes it
        // sent. Rows without the marker are not changed.
        ReplaceAll(expectedJson, "@REQUEST@", requests[0]);
        EXPECT_EQ(run.out, expectedJson + "\n");
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_EQ(run.err, "");
        } else {
            // A refused request gives one complete line on the error text, while the reply is
            // still printed as JSON.
            EXPECT_EQ(LineCount(run.err), 1u) << run.err;
            // The first four characters of the reply are its result code, such as 9001 in
            // "9001&1&s".
            EXPECT_NE(run.err.find("result code \"" + std::string(c.reply.substr(0, 4)) + "\""),
                      std::string::npos)
                << run.err;
        }
    }
}

// Each field gets a value with its own number, so a key read from the neighbouring field shows up
// at once.
TEST_F(CliTest, ProfileQueryPrintsEveryKeyOfTheReplyInKeyOrder) {
    // The reply's fields 4 to 33 and the keys they belong to.
    const char* const keys[] = {"PAID_MONEY",
                                "FREE_MONEY",
                                "FIELD_6",
                                "USER_LEVEL",
                                "HIGH_SCORE",
                                "PLAY_COUNT",
                                "MAX_COMBO",
                                "ITEM_BUY_COUNT",
                                "CONTINUE_DAYS",
                                "SAVED_DAYS",
                                "IL_IS_COMPENSATE",
                                "GCM_ID",
                                "LAST_USE_DATE",
                                "NOW_EXP",
                                "WEEK_HIGH_JUMSU_DT",
                                "ITEM1",
                                "ITEM2",
                                "ITEM3",
                                "ITEM4",
                                "ITEM5",
                                "ITEM6",
                                "ITEM7",
                                "ITEM8",
                                "ITEM9",
                                "MAX_OBTAIN_MONEY",
                                "MAX_MAKE_BOMB",
                                "MISSION_INDEX",
                                "ADD_LV_1",
                                "ADD_LV_2",
                                "ADD_LV_3"};
    // These are fields 0 to 3: result code, status, server time and the name in hexadecimal. The
    // profile keys start behind them.
    std::string reply = "0000&s&20141001093000&4B696D";
    std::string profile;
    // The 30 keys take the fields 4 to 33: PAID_MONEY gets "v4", FREE_MONEY "v5", and ADD_LV_3,
    // the last, "v33".
    int field = 4;
    for (const char* key : keys) {
        const std::string value = "v" + std::to_string(field++);
        reply += "&" + value;
        // Builds the expected object in step with the reply, with a comma before every entry but
        // the first.
        profile += std::string(profile.empty() ? "" : ",") + "\"" + key + "\":\"" + value + "\"";
    }
    LoopbackServer server(LoopbackServer::AnswerText(reply));

    const CliRun run = RunAgainst(server.Port(), {"user-query", "--player", "P1"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    // This query goes out in plain text, so it is compared directly, without ReadableRequest.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"0204&0000&P1&"});
    // Compared as text and not as parsed JSON, so the order of the keys is tested too.
    EXPECT_EQ(run.out, R"({"command":"user-query","request":"0204&0000&P1&","result_code":"0000",)"
                       R"("second_status":"s","reply":{"server_time":"20141001093000",)"
                       R"("user_name_hex":"4B696D","user_name":"Kim","profile":{)" +
                           profile + "}}}\n");
}

TEST_F(CliTest, ProfileQueryOfAPlayerWithoutProfileExitsFour) {
    LoopbackServer server(LoopbackServer::AnswerText("9999&s"));
    const CliRun run = RunAgainst(server.Port(), {"user-query", "--player", "NEW"});
    // Exit code 4 says that the exchange worked and the server refused; 3 is kept for a failed
    // connection.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(
        run.err,
        "quorvane-cli: user-query: result code \"9999\" (a code this client does not know)\n");
}

TEST_F(CliTest, TransportFailureExitsThreeWithTheErrorText) {
    RefusingPort refusing;
    // One plain request with a player, one enciphered request and one plain request without a
    // player, so that each way of sending reports the failure alike.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"user-query", "--player", "P1"},
             {"rank-update", "--player", "P1", "--name", "Kim", "--score", "1"},
             {"items"}}) {
        // args[0] is the subcommand here, as RunAgainst adds the server option to a copy of its
        // own.
        SCOPED_TRACE(args[0]);
        const CliRun run = RunAgainst(refusing.Port(), args);
        EXPECT_EQ(run.exitCode, 3);
        // What happened in words first, the socket layer's own text after it.
        EXPECT_EQ(run.err, "quorvane-cli: " + args[0] + ": no server answers at 127.0.0.1:" +
                               std::to_string(refusing.Port()) +
                               " (Connection refused) [NetWork Connect Error code(111)]\n");
        // A failed transport still prints JSON, with the error text in it, so a script that reads
        // the output learns the reason too. On Linux, 111 is the code for a refused connection.
        EXPECT_NE(run.out.find("\"error\":\"NetWork Connect Error code(111)\""), std::string::npos)
            << run.out;
    }
}

TEST_F(CliTest, AServerThatClosesWithoutAReplyIsATransportFailure) {
    // The empty answer makes the server take the request and close without sending a byte.
    LoopbackServer server(LoopbackServer::AnswerText(""));
    const CliRun run =
        RunAgainst(server.Port(), {"achievement-add", "--player", "P1", "--id", "A3"});
    EXPECT_EQ(run.exitCode, 3);
    // The failure is reported on receiving, not on connecting; 104 is the Linux code for a
    // connection reset by the peer.
    EXPECT_NE(run.err.find("NetWork Recv Error code(104)"), std::string::npos) << run.err;
    // The request did arrive, which sets this case apart from a port that refuses: the server may
    // have acted on it.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"0404&0000&P1&A3"});
}

TEST_F(CliTest, BadUsageExitsTwoAndSendsNothing) {
    // A working server that would answer with success, so a command line let through by mistake
    // would exit 0 and be counted below.
    LoopbackServer server(LoopbackServer::AnswerText("0000&s"));
    const std::string serverOption = "127.0.0.1:" + std::to_string(server.Port());
    // Besides missing, repeated and unknown arguments, the rows hold values that would break the
    // request text. A "&" in a player, a language or a value would start a new field, so
    // "FREE_MONEY=1&HIGH_SCORE=9" would pass for two keys. Scores must be plain digits without a
    // space or plus sign in front, and 99999999999 does not fit a 32-bit integer. "ABC" is too
    // short for a cipher block of 32 hexadecimal digits.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"no-such-command"},
        {"user-query"},
        {"user-query", "--player"},
        {"user-query", "--player", "P1", "--player", "P2"},
        {"user-query", "--player", "P&1"},
        {"user-query", "--player", "P1", "extra"},
        {"items", "--player", "P1"},
        {"items", "--bogus", "1"},
        {"version"},
        {"user-change", "--player", "P1", "FOO=1"},
        {"user-change", "--player", "P1", "FREE_MONEY"},
        {"user-change", "--player", "P1", "FREE_MONEY=1&HIGH_SCORE=9"},
        {"user-change", "--player", "P1", "FREE_MONEY=1", "FREE_MONEY=2"},
        {"rank-update", "--player", "P1", "--name", "Kim", "--score", "12x"},
        {"rank-update", "--player", "P1", "--name", "Kim", "--score", " 12"},
        {"rank-update", "--player", "P1", "--name", "Kim", "--score", "+12"},
        {"rank-update", "--player", "P1", "--name", "Kim", "--score", "-"},
        {"rank-update", "--player", "P1", "--name", "Kim", "--score", "99999999999"},
        {"rank-update", "--player", "P1", "--name", "Kim"},
        {"reward-ack", "--player", "P1"},
        {"stat", "80", "0", "0"},
        {"stat", "8101", "0", "0"},  // the transaction code carries a kind and a text
        {"stat", "8002", "0"},
        {"stat", "8002", "0", "0", "--items", "9"},
        {"stat", "8002", "0", "0", "--items", "1,,2"},
        {"encrypt", ""},
        {"decrypt", "ABC"},
        {"decrypt", "b2f866c3519a34a68f20efdc731fe234"},
        {"--lang", "k&o", "notice", "--player", "P1"},
    };
    // Taken by value, because the server option is put in front of each list.
    for (std::vector<std::string> args : cases) {
        // Built before the option is added, so the trace shows just the arguments under test; for
        // the first row it is empty.
        std::string shown;
        for (const std::string& arg : args) {
            shown += arg + " ";
        }
        SCOPED_TRACE(shown);
        args.insert(args.begin(), {"--server", serverOption});
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.exitCode, 2);
        // Wrong usage prints no JSON at all, unlike a failed transport, so standard output stays
        // empty for a reader.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("quorvane-cli: ", 0), 0u) << run.err;
    }
    // Checked once after the loop and over all rows: a connection opened without a request would
    // show here as well.
    EXPECT_EQ(server.AcceptedCount(), 0u);
}

// The rows are a missing port, port 0, a port above 65535, a port with a letter behind it and an
// empty host.
TEST_F(CliTest, ServerOptionMustBeHostAndPort) {
    for (const char* server :
         {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:7x", ":7101"}) {
        SCOPED_TRACE(server);
        // Uses RunWith, since RunAgainst would put a valid server option in front.
        const CliRun run = RunWith({"--server", server, "items"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        // The one line must name the option, so that the user sees which argument was wrong.
        EXPECT_NE(run.err.find("--server"), std::string::npos) << run.err;
    }
}

// Statistics travel by UDP and get no reply, so the output can only say that the datagram was
// sent, not that it was received.
TEST_F(CliTest, StatisticGoesOutAsOneDatagramWithItsItems) {
    LoopbackUdpReceiver receiver;
    const CliRun run =
        RunAgainst(receiver.Port(), {"stat", "8002", "0", "0", "--items", "1,4", "--player", "P1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The run can end before the receiver has taken the datagram, so the test waits before it
    // reads entry 0.
    ASSERT_TRUE(receiver.WaitForDatagrams(1));
    const std::string datagram = receiver.Datagrams()[0];
    // Items 1 and 4 go out as 0002 and 0005, four digits each and one higher than typed. Only the
    // start is compared; what follows this prefix is left open here.
    EXPECT_EQ(datagram.rfind("8002&0000&P1&&0&0&00020005&", 0), 0u) << datagram;
    // The printed request must be the datagram byte for byte, the part left open above included.
    EXPECT_EQ(run.out, R"({"command":"stat","request":")" + datagram +
                           R"(","sent":true})"
                           "\n");

    // The items of one run do not reach the next.
    const CliRun second = RunAgainst(receiver.Port(), {"stat", "8003", "12345", "62"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Waits for the total since the receiver started, so 2 means the first datagram and this one.
    ASSERT_TRUE(receiver.WaitForDatagrams(2));
    // Without items and player both fields are empty but keep their separators. Items left over
    // from the first run in the same process would stand between the last two "&".
    EXPECT_EQ(receiver.Datagrams()[1].rfind("8003&0000&&&12345&62&&", 0), 0u)
        << receiver.Datagrams()[1];
}

TEST_F(CliTest, EncryptAndDecryptUseTheFieldCipher) {
    // 24 characters long, on purpose no multiple of the 16-byte cipher block, so that padding is
    // needed.
    const std::string plain = "0000&P1&FREE_MONEY=1500&";
    // The expected digits come from the client's own cipher object, so the test ties the command
    // to the cipher in use and not to a fixed text.
    const std::string hex = g_pSrvEnv->GetAESEncrypt()->Encrypt(plain.c_str());

    // No server option here: both commands work on their argument alone.
    const CliRun encrypt = RunWith({"encrypt", plain});
    EXPECT_EQ(encrypt.exitCode, 0);
    EXPECT_EQ(encrypt.out,
              R"({"command":"encrypt","plain":")" + plain + R"(","hex":")" + hex + "\"}\n");

    const CliRun decrypt = RunWith({"decrypt", hex});
    EXPECT_EQ(decrypt.exitCode, 0);
    // The padded text keeps the spaces that fill the last block: 24 characters grow to 32, so 8
    // spaces follow. The plain text is the same without them.
    EXPECT_EQ(decrypt.out, R"({"command":"decrypt","hex":")" + hex + R"(","padded":")" + plain +
                               std::string(32 - plain.size(), ' ') + R"(","plain":")" + plain +
                               "\"}\n");
}

// The table is the full command list with the argument text the help must show. A new subcommand
// needs a row here and one in the general help.
TEST_F(CliTest, HelpListsEverySubcommandWithItsArguments) {
    const struct {
        const char* command;
        const char* arguments;
    } commands[] = {
        {"version", "V"},
        {"user-insert", "--player P --name N"},
        {"user-query", "--player P"},
        {"user-change", "--player P KEY=VALUE..."},
        {"time", "[--player P]"},
        {"items", ""},
        {"levels", ""},
        {"notice", "--player P"},
        {"rewards", "--player P"},
        {"reward-ack", "--player P --seq S"},
        {"packs", ""},
        {"rank-update", "--player P --name N --score S"},
        {"rank-all", "--player P"},
        {"rank-my", "--player P"},
        {"rank-last-all", "--player P"},
        {"rank-last-my", "--player P"},
        {"achievements", "--player P"},
        {"achievement-add", "--player P --id A"},
        {"stat", "CODE V1 V2 [--items I,...] [--player P]"},
        {"encrypt", "TEXT"},
        {"decrypt", "HEX"},
    };
    const CliRun help = RunWith({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--server HOST:PORT"), std::string::npos);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // The whole line with indent and line end, such as "  time [--player P]" or just "
        // items". Because of the line end, extra arguments in the help do not match; a command
        // without arguments gets no trailing space.
        const std::string line =
            std::string("  ") + c.command + (c.arguments[0] ? " " : "") + c.arguments + "\n";
        EXPECT_NE(help.out.find(line), std::string::npos);
        // --help has to work without the arguments the command otherwise needs: user-query alone
        // exits 2, but with --help it exits 0.
        const CliRun one = RunWith({c.command, "--help"});
        EXPECT_EQ(one.exitCode, 0);
        // Position 0 demands that the text begins with the usage line.
        EXPECT_EQ(
            one.out.rfind("usage: quorvane-cli [global options] " + std::string(c.command), 0), 0u)
            << one.out;
        // For commands without arguments the searched text is empty and found at once, so for them
        // only the usage line above counts.
        EXPECT_NE(one.out.find(c.arguments), std::string::npos);
    }
}

}  // namespace
