#include <gtest/gtest.h>

#include <set>

#include "net/RequestCodes.h"
#include "server/RequestTable.h"

using namespace game;
using namespace server;

namespace {

// The server's table and the client's name the same requests in the same forms: a request
// the client can send is one the server answers.
TEST(RequestTableTest, ServerAndClientTablesAgreeOnCodesAndForms) {
    std::size_t clientRows = 0;
    const RequestCodeRow* client = GetRequestCodeTable(&clientRows);
    std::size_t serverRows = 0;
    GetRequestTable(&serverRows);
    ASSERT_EQ(clientRows, serverRows);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < clientRows; ++i) {
        const RequestRow* row = FindRequestRow(client[i].code);
        ASSERT_NE(row, nullptr) << client[i].code;
        codes.insert(row->code);
        const bool enciphered = client[i].form == RequestForm::Enciphered;
        EXPECT_EQ(row->form == ServerRequestForm::Enciphered, enciphered) << row->code;
        // A plain request that the client closes with "&" has no open last field.
        if (!enciphered && client[i].endsWithSeparator) {
            EXPECT_EQ(row->lastField, LastField::Closed) << row->code;
        }
        EXPECT_NE(row->handler, nullptr) << row->code;
    }
    EXPECT_EQ(codes.size(), serverRows);
}

struct SeparatorCase {
    const char* code;
    int separators;
    int fields;
};

TEST(RequestTableTest, SeparatorCountsFollowFromTheFields) {
    const SeparatorCase cases[] = {
        {"0001", 2, 1},  // 0001&0000&version
        {"0101", 6, 4},  // 0101&0000&player&name&fixed&score&
        {"0204", 3, 1},  // 0204&0000&player&
        {"0301", 3, 2},  // 0301&0000&player&language
        {"0701", 2, 0},  // 0701&0000&
        {"0202", 5, 4},  // payload 0000&player&name&language&push&
        {"0203", 2, 1},  // payload 0000&player& and any keys
        {"0504", 3, 2},  // payload 0000&player&sequence&
    };
    for (const SeparatorCase& c : cases) {
        const RequestRow* row = FindRequestRow(c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(RequiredSeparators(*row), c.separators) << c.code;
        EXPECT_EQ(FieldCount(*row), c.fields) << c.code;
    }
    EXPECT_TRUE(HasVariableFields(*FindRequestRow("0203")));
    EXPECT_FALSE(HasVariableFields(*FindRequestRow("0202")));
    EXPECT_EQ(FindRequestRow("8001"), nullptr);
}

}  // namespace
