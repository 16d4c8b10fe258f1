/*
 * Exercises the path a text takes into a record and back: encoding in a code page, the check
 * against a field's room, the write with its length byte, and decoding. Failures are told apart by
 * their TextProblem. The last test looks up codes by name in the value tables.
 */
#include "forumfile/record_writing.h"

#include <string>

#include <gtest/gtest.h>

#include "forumfile/forum_record.h"

namespace vintrell {
namespace {

using record_layout::FieldNamed;

TEST(RecordWritingTest, EncodesTextsInEachPageOrSaysWhyNot) {
  struct Case {
    std::string_view utf8;
    CodePage page;
    std::string_view bytes;  // when it encodes
    TextProblem problem;
    char32_t missing;
  };
  // The same "ø" is one byte in code page 850 but lacking in 437, which must then report U+00F8 as
  // missing. The last case ends in a lone 0xE9, which in UTF-8 opens a sequence of three bytes, so
  // it is not valid. The literal with \x01 is split because "\x01b" would be read as the single
  // byte 0x1B.
  const Case cases[] = {
      {"C:\\OZ\\IBMCOM", CodePage::kCp437, "C:\\OZ\\IBMCOM", TextProblem::kNone, 0},
      {"Jos\xc3\xa9", CodePage::kCp437, "Jos\x82", TextProblem::kNone, 0},
      {"S\xc3\xb8ren", CodePage::kCp850, "S\x9bren", TextProblem::kNone, 0},
      {"S\xc3\xb8ren", CodePage::kCp437, "", TextProblem::kNotInPage, U'\u00F8'},
      {"\xd0\x90", CodePage::kCp866, "\x80", TextProblem::kNone, 0},
      {"\xc3\x84", CodePage::kLatin1, "\xc4", TextProblem::kNone, 0},
      {"a\x01"
       "b",
       CodePage::kCp437,
       "a\x01"
       "b",
       TextProblem::kNone, 0},
      {"Jos\xe9", CodePage::kCp437, "", TextProblem::kNotUtf8, 0},
  };
  for (const Case& c : cases) {
    std::string bytes;
    const EncodedText encoded = EncodeText(c.utf8, c.page, bytes);
    EXPECT_EQ(encoded.problem, c.problem) << c.utf8;
    EXPECT_EQ(encoded.missing, c.missing) << c.utf8;
    // After a failure the output may hold the part encoded so far, so it is compared only on
    // success.
    if (c.problem == TextProblem::kNone) {
      EXPECT_EQ(bytes, c.bytes) << c.utf8;
    }
  }
}

TEST(RecordWritingTest, AFieldTextLongerThanItsRoomIsRefused) {
  const FieldPlace service = FieldNamed("Service").place;  // room for 4
  std::string bytes;
  // Five bytes of UTF-8 but four characters, which just fit. "CISXY" has five characters and is
  // one too many.
  EXPECT_EQ(EncodeFieldText("CIS\xc3\xa9", CodePage::kCp437, service, bytes).problem,
            TextProblem::kNone);
  EXPECT_EQ(EncodeFieldText("CISXY", CodePage::kCp437, service, bytes).problem,
            TextProblem::kTooLong);
}

TEST(RecordWritingTest, SetRecordTextSetsTheLengthAndClearsTheRestOfTheRoom) {
  RecordBytes record;
  // A filler other than 0 lets the test tell bytes that were cleared from bytes that were never
  // written.
  record.fill(0xEE);
  const FieldPlace go_word = FieldNamed("GoWord").place;
  SetRecordText(record, go_word, "IBMCOM");
  EXPECT_EQ(record[go_word.offset], 6);
  EXPECT_EQ(RecordText(record, go_word), "IBMCOM");
  // Starts at 7: one length byte and the six characters of "IBMCOM" come first.
  for (std::size_t i = go_word.offset + 7; i < go_word.offset + go_word.size; ++i) {
    EXPECT_EQ(record[i], 0) << i;
  }
  // The bytes around the field are not touched.
  EXPECT_EQ(record[go_word.offset - 1], 0xEE);
  EXPECT_EQ(record[go_word.offset + go_word.size], 0xEE);
  // A text that fills the room leaves nothing to clear, so the byte after the field shows whether
  // the write stops in time.
  const std::string full(TextRoom(go_word), 'x');
  SetRecordText(record, go_word, full);
  EXPECT_EQ(RecordText(record, go_word), full);
  EXPECT_EQ(record[go_word.offset + go_word.size], 0xEE);
}

TEST(RecordWritingTest, DecodeTextUndoesEncodeText) {
  std::string bytes;
  // Takes in the control bytes and NUL, so no byte value may be lost or treated as an end of text.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::string utf8;
  DecodeText(bytes, CodePage::kCp852, utf8);
  std::string again;
  // The round trip holds only if the page gives no two bytes the same character.
  ASSERT_EQ(EncodeText(utf8, CodePage::kCp852, again).problem, TextProblem::kNone);
  EXPECT_EQ(again, bytes);
  EXPECT_TRUE(DecodesTo(bytes, CodePage::kCp852, utf8));
  // The refusals cover another page, a character left over at the end, and a missing first byte.
  EXPECT_FALSE(DecodesTo(bytes, CodePage::kCp437, utf8));
  EXPECT_FALSE(DecodesTo(bytes, CodePage::kCp852, utf8 + "x"));
  EXPECT_FALSE(DecodesTo(bytes.substr(1), CodePage::kCp852, utf8));
  EXPECT_TRUE(DecodesTo("", CodePage::kCp437, ""));
}

TEST(RecordWritingTest, CodeNamedFindsACodeInAnyCase) {
  EXPECT_EQ(CodeNamed(record_layout::kPurgeModes, "days"), 3);
  EXPECT_EQ(CodeNamed(record_layout::kPurgeModes, "ALWAYS"), 0);
  EXPECT_EQ(CodeNamed(record_layout::kPassModes, "AfterQS"), 2);
  // "Unknwn" is the text shown for a code outside the table, so it must not turn into a code.
  EXPECT_EQ(CodeNamed(record_layout::kPromptModes, "Unknwn"), std::nullopt);
  EXPECT_EQ(CodeNamed(record_layout::kPromptModes, "Sometimes"), std::nullopt);
}

}  // namespace
}  // namespace vintrell
