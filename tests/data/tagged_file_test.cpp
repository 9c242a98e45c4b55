// Tests of the tagged data file readers ReadDataInt and ReadDataFloat: the file syntax, the
// conversions, the limits, every failure message and the blocks left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/tagged_test_support.h"
#include "polvex/polvex.h"
#include "support/library_fixture.h"

namespace pvtest {
namespace {

// What one call of a reader gave: its result, the values, the messages shown, the change in
// live tracked blocks once the returned array is released, and whether a failing call left
// the output pointer alone.
template <typename Value>
struct TagRead {
    int32_t count = 0;
    std::vector<Value> values;
    std::vector<std::string> messages;
    int liveChange = 0;
    bool outputUntouched = true;
};

template <typename Value>
using Reader = int32_t (*)(Value **, const char *, const char *);

class TaggedFileTest : public LibraryTest {
protected:
    // Every test starts from the state that Open() of the fixture base leaves behind.
    void SetUp() override { Open(); }

    // ReadFile clears the captured messages first, so only this call's messages come back. It
    // counts live blocks before the call and again after the returned array is freed, so a block
    // the reader leaves behind shows up as a positive liveChange.
    template <typename Value>
    TagRead<Value> ReadFile(Reader<Value> reader, const std::string &fileName, const char *tag) {
        TagRead<Value> out;
        messages.clear();
        const int before = LiveBlocks();
        // The output pointer starts at a local marker rather than at null. A failing reader that
        // writes null or any other pointer is then caught by the comparison with &marker.
        Value marker{};
        Value *data = &marker;
        out.count = reader(&data, fileName.c_str(), tag);
        if (out.count > 0) {
            // The values are copied out before PvFree, so the result array can be released inside
            // the span that is being measured.
            out.values.assign(data, data + out.count);
            PvFree(data);
        } else {
            out.outputUntouched = data == &marker;
        }
        // This is measured after the free. A read that left only its result array allocated gives
        // 0, and a work array that was never released would give 1.
        out.liveChange = LiveBlocks() - before;
        out.messages = messages.texts();
        return out;
    }

    // The DataFile lives until the function returns, so the file exists for the whole read and is
    // removed afterwards.
    TagRead<int32_t> Ints(const std::string &content, const char *tag = "ball") {
        DataFile file(content, ".txt");
        return ReadFile<int32_t>(&ReadDataInt, file.path(), tag);
    }
    TagRead<float> Floats(const std::string &content, const char *tag = "ball") {
        DataFile file(content, ".txt");
        return ReadFile<float>(&ReadDataFloat, file.path(), tag);
    }
};

struct SyntaxCase {
    const char *what;
    std::string content;
    std::vector<int32_t> values;
};

TEST_F(TaggedFileTest, FileSyntaxGivesTheTagsValuesInOrder) {
    // The long-line cases fix the skip after a token that is not a marker. A marker 79 characters
    // in ('x' plus 78 spaces) is found, and so is one after a second 79-character chunk. One 78
    // characters in (77 spaces) is not found; that case is among the failure cases.
    const std::vector<SyntaxCase> cases = {
        {"comment on the marker line, value on the next", "*ball 1 2 ; comment\n3\n", {1, 2, 3}},
        {"indented marker", "  \t *ball\n5 6\n", {5, 6}},
        {"word after the marker reads as 0", "*ball word 4\n", {0, 4}},
        {"data to the end of the file", "*other 9\n*ball\n1\n2", {1, 2}},
        {"first of two equal tags", "*ball 1\n*ball 2\n", {1}},
        {"name compared exactly", "*Ball 1\n*ball2 2\n*ball 3\n*balls 4\n", {3}},
        {"next marker in mid-line ends the data", "*ball 1 2 *other 3\n4\n", {1, 2}},
        {"a comma is no separator", "*ball 1,2 3\n", {1, 3}},
        {"values after a comment line", "*ball\n; 5 6 7\n8\n", {8}},
        {"carriage returns before line ends", "*ball 1\r\n2\r\n*end\r\n", {1, 2}},
        {"marker 78 characters into a long line is a new line",
         "x" + std::string(78, ' ') + "*ball 7\n",
         {7}},
        {"skipped 78 characters at a time",
         "x" + std::string(78, ' ') + "q" + std::string(78, ' ') + "*ball 7\n",
         {7}},
        {"the line end within 78 characters ends the skip",
         "x" + std::string(76, ' ') + "\n*ball 7\n",
         {7}},
    };
    // Each case must give exactly its values, a count equal to their number, no message and no
    // leaked block. c.what names the failing case.
    for (const SyntaxCase &c : cases) {
        const TagRead<int32_t> got = Ints(c.content);
        EXPECT_EQ(got.values, c.values) << c.what;
        EXPECT_EQ(got.count, static_cast<int32_t>(c.values.size())) << c.what;
        EXPECT_TRUE(got.messages.empty())
            << c.what << ": " << (got.messages.empty() ? "" : got.messages[0]);
        EXPECT_EQ(got.liveChange, 0) << c.what;
    }
}

// A comment among the data is skipped to the end of its line, however long: its numbers are
// never read as values.
TEST_F(TaggedFileTest, LongCommentInsideTagIsSkippedToItsLineEnd) {
    // The comment grows two characters at a time from ';', so it ends at 201 characters. That is
    // far beyond the 79-character word limit, and its 9s must never show up as values.
    std::string comment = ";";
    while (comment.size() < 200) comment += " 9";
    ASSERT_GE(comment.size(), 200u);
    // Comments appear on the marker line and on a data line, and two are joined into one of 402
    // characters. Only 1, 2 and 3 may be read, and the length must not raise the too-long-word
    // message.
    const TagRead<int32_t> got = Ints("*ball 1 " + comment + "\n2 " + comment + comment + "\n3\n");
    EXPECT_EQ(got.values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(got.messages.empty());
}

struct FailureCase {
    const char *what;
    std::string content;
    const char *tag;
    std::string message;  // {F} stands for the file name
};

TEST_F(TaggedFileTest, FailuresReportTheirMessageAndLeaveNothingAllocated) {
    // 80 characters is one more than the 79 that the message allows for a word.
    const std::string longToken(80, '7');
    // The tag passed is this same 100-character name. Even an exact match is not found once the
    // marker is longer than 79 characters.
    const std::string longName(100, 'a');
    const std::vector<FailureCase> cases = {
        {"marker last in the file", "*other 1\n*ball", "ball",
         "ファイル'{F}'のタグ'ball'のデータがありません。"},
        {"marker followed by a marker", "*ball\n*other 1\n", "ball",
         "ファイル'{F}'のタグ'ball'のデータがありません。"},
        {"only a comment", "*ball ; 1 2\n", "ball",
         "ファイル'{F}'のタグ'ball'のデータがありません。"},
        {"other case", "*Ball 1\n", "ball", "ファイル'{F}'にタグ'ball'が見つかりません。"},
        {"marker behind another token", "x *ball 1\n", "ball",
         "ファイル'{F}'にタグ'ball'が見つかりません。"},
        {"marker 77 characters into a line", "x" + std::string(77, ' ') + "*ball 7\n", "ball",
         "ファイル'{F}'にタグ'ball'が見つかりません。"},
        {"second chunk ends inside the marker",
         "x" + std::string(78, ' ') + "q" + std::string(77, ' ') + "*ball 7\n", "ball",
         "ファイル'{F}'にタグ'ball'が見つかりません。"},
        {"empty file", "", "ball", "ファイル'{F}'にタグ'ball'が見つかりません。"},
        {"marker longer than 79 characters", "*" + longName + " 1\n", longName.c_str(),
         "ファイル'{F}'にタグ'" + longName + "'が見つかりません。"},
        {"value longer than 79 characters", "*ball 1 " + longToken + " 2\n", "ball",
         "ファイル'{F}'のタグ'ball'のデータに\n79文字を越える語があります。"},
    };
    // Both readers run on the same file and must agree. Each gives 0, the one expected message, an
    // untouched output pointer and no leaked block.
    for (const FailureCase &c : cases) {
        DataFile file(c.content, ".txt");
        const TagRead<int32_t> ints = ReadFile<int32_t>(&ReadDataInt, file.path(), c.tag);
        const TagRead<float> floats = ReadFile<float>(&ReadDataFloat, file.path(), c.tag);
        // WithFile puts the file's path in place of {F}.
        const std::vector<std::string> expected = {WithFile(c.message, file.path())};
        EXPECT_EQ(ints.count, 0) << c.what;
        EXPECT_EQ(ints.messages, expected) << c.what;
        EXPECT_TRUE(ints.outputUntouched) << c.what;
        EXPECT_EQ(ints.liveChange, 0) << c.what;
        EXPECT_EQ(floats.count, 0) << c.what;
        EXPECT_EQ(floats.messages, expected) << c.what;
        EXPECT_TRUE(floats.outputUntouched) << c.what;
        EXPECT_EQ(floats.liveChange, 0) << c.what;
    }
}

TEST_F(TaggedFileTest, MissingFileCannotBeOpened) {
    const TagRead<int32_t> got = ReadFile<int32_t>(&ReadDataInt, "no_such_file.txt", "ball");
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(got.messages,
              std::vector<std::string>{"ファイル'no_such_file.txt'がオープンできません。"});
    EXPECT_TRUE(got.outputUntouched);
    EXPECT_EQ(got.liveChange, 0);
    // Besides the text, the failed open is shown as a box with no owner, the library's caption and
    // the warning icon bit set.
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].owner, nullptr);
    EXPECT_EQ(messages.boxes()[0].caption, "POLVEX");
    EXPECT_EQ(messages.boxes()[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
}

// Numbers builds data for count values 1..count, twenty to a line, closed by an '*end' marker. For
// count 16000 that is 800 lines, and the data ends at that marker.
std::string Numbers(int count) {
    std::string text = "*ball\n";
    for (int i = 1; i <= count; ++i) text += std::to_string(i) + (i % 20 == 0 ? "\n" : " ");
    return text + "*end\n";
}

TEST_F(TaggedFileTest, HoldsAtMost16000Values) {
    const TagRead<int32_t> full = Ints(Numbers(16000));
    ASSERT_EQ(full.count, 16000);
    EXPECT_EQ(full.values.front(), 1);
    EXPECT_EQ(full.values[7999], 8000);
    EXPECT_EQ(full.values.back(), 16000);
    EXPECT_TRUE(full.messages.empty());
    EXPECT_EQ(full.liveChange, 0);

    // One value past the limit makes the float reader fail with the maximum-count message and
    // allocate nothing.
    DataFile file(Numbers(16001), ".txt");
    const TagRead<float> over = ReadFile<float>(&ReadDataFloat, file.path(), "ball");
    EXPECT_EQ(over.count, 0);
    EXPECT_EQ(over.messages, std::vector<std::string>{
                                 "ファイル'" + file.path() +
                                 "'のタグ'ball'のデータが\n最大データ数 16000 を越えています。"});
    EXPECT_TRUE(over.outputUntouched);
    EXPECT_EQ(over.liveChange, 0);
}

// Each value is the leading decimal integer of its token. "2.9" and "1.9" stop at the dot, "1e3"
// stops at 'e', and "abc", "-" and "+-3" give 0. The values beyond the range of int32_t saturate
// at its maximum and minimum.
TEST_F(TaggedFileTest, IntegersAreTheLeadingDecimalInteger) {
    const TagRead<int32_t> got =
        Ints("*ball -7 +3 2.9 abc 12abc 1.9 - +-3 007 1e3 2147483647 99999999999 -99999999999\n");
    const std::vector<int32_t> expected = {-7,
                                           3,
                                           2,
                                           0,
                                           12,
                                           1,
                                           0,
                                           0,
                                           7,
                                           1,
                                           std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::min()};
    EXPECT_EQ(got.values, expected);
}

// Each value is the leading decimal number of its token. "1e" gives 1 and "1e+2x" gives 100, while
// "inf", "nan", "." and "-." give 0, and "0x10" gives only its leading 0. 1e39 lies beyond the
// float range and becomes an infinity, 1e-50 underflows to 0, and 0.1 must equal 0.1f exactly.
TEST_F(TaggedFileTest, FloatsAreTheLeadingDecimalNumber) {
    const TagRead<float> got = Floats(
        "*ball 2.5e1 -0.5 .5 3. 1e 1e+2x 7.25abc abc inf nan 0x10 . -. 1e39 -1e39 1e-50 0.1\n");
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> expected = {25.0f, -0.5f, 0.5f, 3.0f, 1.0f, 100.0f, 7.25f, 0.0f, 0.0f,
                                         0.0f,  0.0f,  0.0f, 0.0f, inf,  -inf,   0.0f,  0.1f};
    EXPECT_EQ(got.values, expected);
}

// Allocations counted from the call: the work array, then the result array.
TEST_F(TaggedFileTest, RefusedAllocationFailsWithoutWritingTheOutput) {
    DataFile file("*ball 1 2 3\n", ".txt");
    // Refusing the first allocation fails the work array, and refusing the second fails the result
    // array. liveChange 0 in the second case means the work array is released when the result
    // cannot be allocated.
    for (int refused : {1, 2}) {
        // The heap is restored at the end of each iteration, so the two refusals do not affect
        // each other.
        FailingHeap heap(refused);
        const TagRead<float> got = ReadFile<float>(&ReadDataFloat, file.path(), "ball");
        // Refused() confirms that the call actually reached the refused allocation, so the failure
        // comes from it.
        EXPECT_TRUE(FailingHeap::Refused()) << refused;
        EXPECT_EQ(got.count, 0) << refused;
        EXPECT_EQ(got.messages, std::vector<std::string>{"メモリが足りません。"}) << refused;
        EXPECT_TRUE(got.outputUntouched) << refused;
        EXPECT_EQ(got.liveChange, 0) << refused;
    }
}

// Names too long for the 256-byte message buffer are shortened, so the explanation itself is
// shown whole: the file keeps its end, the tag its start, and no character is cut in half.
TEST_F(TaggedFileTest, LongNamesAreShortenedToFitTheMessage) {
    // The path is 80 characters of "./" plus 212 more, 292 in all. That is longer than the whole
    // 256-byte buffer.
    std::string missing;
    for (int i = 0; i < 40; ++i) missing += "./";
    missing += std::string(200, 'd') + "_missing.txt";
    const TagRead<int32_t> open = ReadFile<int32_t>(&ReadDataInt, missing, "ball");
    ASSERT_EQ(open.messages.size(), 1u);
    const std::string &openText = open.messages[0];
    // 255 bytes leaves room for the terminating null in the 256-byte buffer.
    EXPECT_LE(openText.size(), 255u);
    // The front of the path is cut and marked with "...", and its end and the rest of the sentence
    // remain.
    EXPECT_EQ(openText.rfind("ファイル'...", 0), 0u) << openText;
    EXPECT_NE(openText.find("ddd_missing.txt'がオープンできません。"), std::string::npos)
        << openText;

    // Each タ and グ takes three bytes in UTF-8, so the tag is 600 bytes. The cut must fall on a
    // character boundary and be followed by "...".
    std::string tag;
    for (int i = 0; i < 100; ++i) tag += "タグ";
    // The file holds only 'ball', so the search for the long tag fails with the not-found message.
    DataFile file("*ball 1\n", ".txt");
    const TagRead<int32_t> search = ReadFile<int32_t>(&ReadDataInt, file.path(), tag.c_str());
    ASSERT_EQ(search.messages.size(), 1u);
    const std::string &searchText = search.messages[0];
    EXPECT_LE(searchText.size(), 255u);
    EXPECT_TRUE(IsWholeUtf8(searchText)) << searchText;
    EXPECT_EQ(searchText.rfind("ファイル'" + file.path() + "'にタグ'タグタグ", 0), 0u)
        << searchText;
    EXPECT_NE(searchText.find("...'が見つかりません。"), std::string::npos) << searchText;
    EXPECT_EQ(search.liveChange, 0);
}

TEST_F(TaggedFileTest, NullArgumentsAreRefused) {
    DataFile file("*ball 1\n", ".txt");
    // Both pointers start at null, so a write to them on refusal would show.
    int32_t *ints = nullptr;
    float *floats = nullptr;
    messages.clear();
    // Each null argument makes the call return 0 and show one message that names the function. The
    // three messages arrive in call order.
    EXPECT_EQ(ReadDataInt(nullptr, file.name(), "ball"), 0);
    EXPECT_EQ(ReadDataInt(&ints, nullptr, "ball"), 0);
    EXPECT_EQ(ReadDataFloat(&floats, file.name(), nullptr), 0);
    EXPECT_EQ(ints, nullptr);
    EXPECT_EQ(floats, nullptr);
    const std::vector<std::string> expected = {
        "ReadDataInt()の呼び出しで、\n引数にNULLが渡されました。",
        "ReadDataInt()の呼び出しで、\n引数にNULLが渡されました。",
        "ReadDataFloat()の呼び出しで、\n引数にNULLが渡されました。"};
    EXPECT_EQ(messages.texts(), expected);
}

}  // namespace
}  // namespace pvtest
