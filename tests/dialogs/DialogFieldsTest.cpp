/*
 * Tests CDialogFields, which parses the text of numbered line edits as real or integer numbers. It
 * keeps the last value that parsed, shows "None" while a field is disabled, and at OK checks the
 * fields in order, reporting the first one that does not parse. The parse table runs both static
 * parsers on the same texts. The fixture gives the fields a QWidget owner and a ScriptedDialogs
 * object whose recorded messages the OK tests read.
 */
#include "dialogs/DialogFields.h"

#include "ScriptedDialogs.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the parse table: the text and what ParseReal and ParseInteger must return for it,
// with std::nullopt meaning the text is refused.
struct ParseCase {
    const char* text;
    std::optional<double> real;
    std::optional<int> integer;
};

TEST(DialogFields, ParsesTheWholeTextAsANumber) {
    // Blanks around the number are allowed, but the rest of the text must be the number, so "1.5x"
    // and "12 3" fail. ParseInteger refuses decimals and exponents, so "1e3" reads as 1000.0 but
    // not as an int, and "99999999999" reads as a real but is too large for an int.
    const ParseCase cases[] = {
        {"1.5", 1.5, std::nullopt},
        {"  -2 ", -2.0, -2},
        {"+3", 3.0, 3},
        {"1e3", 1000.0, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"1.5x", std::nullopt, std::nullopt},
        {"1,5", 1.5, std::nullopt}, // a decimal comma reads as a decimal point
        {"12 3", std::nullopt, std::nullopt},
        {"None", std::nullopt, std::nullopt},
        {"99999999999", 99999999999.0, std::nullopt},
    };
    for (const ParseCase& c : cases) {
        // Puts the row's text into every failure message, since one test checks all rows.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CDialogFields::ParseReal(QString::fromLatin1(c.text)), c.real);
        EXPECT_EQ(CDialogFields::ParseInteger(QString::fromLatin1(c.text)), c.integer);
    }
}

class DialogFieldsTest : public ::testing::Test {
protected:
    tarvex::test::ScriptedDialogs ui;
    QWidget owner;
    // Declared after owner, so fields is built once owner exists and is destroyed before it.
    CDialogFields fields{&owner};
};

TEST_F(DialogFieldsTest, KeptValueFollowsParsableTextOnly) {
    // Add takes an id, a kind, a kept value and a format, and 0.25 through "%f" opens as six
    // decimals.
    QLineEdit* edit = fields.Add(1, CDialogFields::Kind::Real, 0.25, "%f");
    EXPECT_EQ(edit->text(), "0.250000");
    edit->setText("1.75");
    EXPECT_DOUBLE_EQ(fields.Value(1), 1.75);
    // "1.7x" does not parse, so Value keeps the 1.75 taken from the last parsable text.
    edit->setText("1.7x");
    EXPECT_DOUBLE_EQ(fields.Value(1), 1.75);
    // Disabled it shows "None"; enabled again the kept value returns.
    fields.SetActive(1, false);
    EXPECT_EQ(edit->text(), "None");
    EXPECT_FALSE(edit->isEnabled());
    fields.SetActive(1, true);
    // The kept value is shown again through the field's format, so 1.75 returns as "1.750000".
    EXPECT_EQ(edit->text(), "1.750000");
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(DialogFieldsTest, OkRoundsDisabledFieldsToTheirFormat) {
    fields.Add(1, CDialogFields::Kind::Real, 0.123456789, "%.2f");
    fields.Add(2, CDialogFields::Kind::Deviation, 0.000123456789, "%g");
    fields.Add(3, CDialogFields::Kind::Integer, 7);
    fields.SetDisplay(1);
    fields.SetActive(2, false);
    fields.SetDisplay(3);
    EXPECT_EQ(fields.Edit(1)->text(), "0.12");
    // At OK, fields that are not editable take their value back through "%f" for Real and "%g" for
    // Deviation, not through the opening "%.2f". So 0.123456789 becomes 0.123457 (six decimals),
    // and 0.000123456789 becomes 0.000123457 (six significant digits).
    ASSERT_TRUE(fields.Validate());
    EXPECT_EQ(fields.Edit(1)->text(), "0.123457");
    EXPECT_DOUBLE_EQ(fields.Value(1), 0.123457);
    EXPECT_DOUBLE_EQ(fields.Value(2), 0.000123457);
    EXPECT_EQ(fields.IntValue(3), 7);
    EXPECT_TRUE(ui.messages.empty());
}

// Field 2 is an integer field holding "5.5", so Validate stops there with one message and never
// reaches the bad "x" in field 3. LastInvalid points to field 2, and its text is selected for
// retyping.
TEST_F(DialogFieldsTest, FirstFieldThatIsNotANumberStopsOk) {
    fields.Add(1, CDialogFields::Kind::Real, 1.0, "%f");
    fields.Add(2, CDialogFields::Kind::Integer, 5);
    fields.Add(3, CDialogFields::Kind::Real, 2.0, "%f");
    fields.Edit(2)->setText("5.5");
    fields.Edit(3)->setText("x");
    EXPECT_FALSE(fields.Validate());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter an integer.");
    EXPECT_EQ(fields.LastInvalid(), fields.Edit(2));
    EXPECT_EQ(fields.Edit(2)->selectedText(), "5.5");

    // With field 2 now a valid integer, the next Validate goes on to field 3 and reports it with
    // the real-number message.
    fields.Edit(2)->setText("6");
    EXPECT_FALSE(fields.Validate());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Please enter a number.");
    EXPECT_EQ(fields.LastInvalid(), fields.Edit(3));
}

} // namespace
