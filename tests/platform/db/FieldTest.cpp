// The field classes: native forms and their round trips, texts and masks,
// nulls, truncation, ranges, conversions, validation and BLOB streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "tests/platform/db/DbTestSupport.h"

namespace dbtest {
namespace {

// One row of every kind of column, opened with default fields, in edit.
std::unique_ptr<MemDataSet> AllTypes() {
  auto ds = std::make_unique<MemDataSet>();
  ds->SetName("T");
  // The names, types and order of these columns are repeated in the table of
  // DefaultFieldClassesAndSizes, which compares them by position. A column added, moved or resized
  // here must change there too.
  ds->AddColumn("S", ftString, 5);
  ds->AddColumn("W", ftWideString, 4);
  ds->AddColumn("SI", ftSmallint);
  ds->AddColumn("I", ftInteger);
  ds->AddColumn("WD", ftWord);
  ds->AddColumn("L", ftLargeint);
  ds->AddColumn("F", ftFloat);
  ds->AddColumn("C", ftCurrency);
  ds->AddColumn("B", ftBoolean);
  ds->AddColumn("D", ftDate);
  ds->AddColumn("T", ftTime);
  ds->AddColumn("DT", ftDateTime);
  ds->AddColumn("TS", ftTimeStamp);
  ds->AddColumn("BY", ftBytes, 4);
  ds->AddColumn("VB", ftVarBytes, 4);
  ds->AddColumn("G", ftGuid);
  ds->AddColumn("M", ftMemo);
  // A row given no values leaves each column null, which the test of null reads depends on.
  ds->AppendRow({});
  ds->Open();
  // Values can be set only in edit or insert mode, so the tests can write at once without calling
  // Edit themselves.
  ds->Edit();
  return ds;
}

TEST(Fields, DefaultFieldClassesAndSizes) {
  auto ds = AllTypes();
  struct Expect {
    const char* name;
    TFieldType type;
    int dataSize;
  };
  // The sizes are those of the native form, not of the declared length. S takes 5 characters and a
  // closing NUL, 6 bytes; W takes (4 + 1) units of two bytes, 10; G takes the 38 characters of a
  // GUID in braces and a NUL, 39. VB needs two bytes more than its 4, and a memo has no fixed
  // size, so 0.
  const std::vector<Expect> expected = {
      {"S", ftString, 6},      {"W", ftWideString, 10}, {"SI", ftSmallint, 2},
      {"I", ftInteger, 4},     {"WD", ftWord, 2},       {"L", ftLargeint, 8},
      {"F", ftFloat, 8},       {"C", ftCurrency, 8},    {"B", ftBoolean, 2},
      {"D", ftDate, 4},        {"T", ftTime, 4},        {"DT", ftDateTime, 8},
      {"TS", ftTimeStamp, 16}, {"BY", ftBytes, 4},      {"VB", ftVarBytes, 6},
      {"G", ftGuid, 39},       {"M", ftMemo, 0},
  };
  ASSERT_EQ(ds->FieldCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    TField* f = ds->Fields()[static_cast<int>(i)];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(f->FieldName(), expected[i].name);
    EXPECT_EQ(f->DataType(), expected[i].type);
    EXPECT_EQ(f->DataSize(), expected[i].dataSize);
    // Field numbers start at 1 while positions in the list start at 0.
    EXPECT_EQ(f->FieldNo(), static_cast<int>(i) + 1);
    EXPECT_EQ(f->Owner(), ds.get());
  }
  EXPECT_TRUE(ds->DefaultFields());
  EXPECT_EQ(ds->FieldByName("si"), ds->FieldByName("SI")) << "names ignore case";
}

TEST(Fields, ANullReadsAsZeroEmptyOrFalse) {
  auto ds = AllTypes();
  for (TField* f : ds->Fields()) {
    SCOPED_TRACE(f->FieldName());
    EXPECT_TRUE(f->IsNull());
    EXPECT_TRUE(rtl::VarIsNull(f->AsVariant()));
    // A null memo shows its kind in small letters; one that holds text shows "(MEMO)", as the
    // stream test below expects.
    EXPECT_EQ(f->DisplayText(), f->IsBlob() ? "(memo)" : "");
  }
  EXPECT_EQ(ds->FieldByName("I")->AsInteger(), 0);
  EXPECT_EQ(ds->FieldByName("C")->AsCurrency(), rtl::Currency());
  EXPECT_FALSE(ds->FieldByName("B")->AsBoolean());
  EXPECT_EQ(ds->FieldByName("S")->AsString(), "");
  EXPECT_EQ(ds->FieldByName("D")->AsDateTime(), 0);
  // A value is written first so that Clear has something to remove.
  ds->FieldByName("I")->SetAsInteger(7);
  EXPECT_FALSE(ds->FieldByName("I")->IsNull());
  ds->FieldByName("I")->Clear();
  EXPECT_TRUE(ds->FieldByName("I")->IsNull());
  ds->FieldByName("I")->SetAsString("  ");
  EXPECT_TRUE(ds->FieldByName("I")->IsNull()) << "a blank text writes a null";
}

TEST(Fields, StringsAreCutToTheirSizeWithoutAWord) {
  auto ds = AllTypes();
  TField* s = ds->FieldByName("S");
  s->SetAsString("abcdefgh");
  EXPECT_EQ(s->AsString(), "abcde");
  // The number becomes the text "1234567" and is then cut like any other text, so it reads back as
  // 12345: a different number, and no error tells of it.
  s->SetAsInteger(1234567);
  EXPECT_EQ(s->AsString(), "12345");
  EXPECT_EQ(s->AsInteger(), 12345);
  s->SetAsString("yes");
  EXPECT_TRUE(s->AsBoolean());
  TField* w = ds->FieldByName("W");
  // Five characters go into a column of four, so the "!" is lost. The size counts characters and
  // not bytes: the text is given in one-byte characters and comes back from the variant as UTF-16.
  w->SetAsString("\xE9t\xE9s!");  // code page 1252 "été" and more
  EXPECT_EQ(w->AsString(), "\xE9t\xE9s");
  EXPECT_EQ(w->AsVariant().VarType(), rtl::varOleStr);
  EXPECT_EQ(w->AsVariant().AsWideString(), u"\u00e9t\u00e9s");
}

// A text column stores its text up to the first NUL: a text holding one in
// what the column keeps is refused, the value before stays; other control
// bytes are kept, and a memo keeps every byte, NULs too.
TEST(Fields, ANulCharacterIsRefusedByTextColumnsAndKeptByMemos) {
  auto ds = AllTypes();
  TField* s = ds->FieldByName("S");
  TField* w = ds->FieldByName("W");
  s->SetAsString("ok");
  w->SetAsString("ok");
  // The length is passed because a string built from the literal alone would end at the NUL. The
  // NUL has index 2, and the message counts from 1, hence position 3.
  const std::string withNul("ab\0cd", 5);
  for (TField* f : {s, w}) {
    SCOPED_TRACE(f->FieldName());
    // Only a part of the message is compared. If nothing is thrown the message stays empty, the
    // search finds nothing and the check fails.
    std::string message;
    try {
      f->SetAsString(withNul);
    } catch (const db::EDatabaseError& e) {
      message = e.Message();
    }
    EXPECT_NE(message.find("cannot hold a NUL character (#0): found at position 3"),
              std::string::npos)
        << message;
    EXPECT_EQ(f->AsString(), "ok");
  }
  // The wide setter must refuse a NUL just as SetAsString does; here too the length is given so
  // that the literal is not cut at it.
  EXPECT_THROW(static_cast<TWideStringField*>(w)->SetAsWideString(std::u16string(u"a\0b", 3)),
               db::EDatabaseError);
  // Past the column's size the text is cut anyway: nothing there is stored.
  s->SetAsString(std::string("abcde\0f", 7));
  EXPECT_EQ(s->AsString(), "abcde");
  s->SetAsString("\x01\x1f\x7f\t");
  EXPECT_EQ(s->AsString(), "\x01\x1f\x7f\t");

  TField* m = ds->FieldByName("M");
  // The NUL stands early, at 119 of 100,000 bytes, so any step that took the memo for a
  // NUL-terminated text would lose nearly all of it.
  std::string memo(100000, 'm');
  memo[119] = '\0';
  memo[5000] = '\x01';
  m->SetAsString(memo);
  EXPECT_EQ(m->AsString(), memo);
}

TEST(Fields, TextsOfEverySizeReadBackWhole) {
  // Around the size up to which a text is read through a buffer of the
  // field's own: each column takes a text as long as itself, cuts a longer
  // one, and reads a null as "".
  for (int size : {1, 15, 16, 255, 256, 300}) {
    SCOPED_TRACE(size);
    auto ds = std::make_unique<MemDataSet>();
    ds->AddColumn("S", ftString, size);
    ds->AppendRow({});
    ds->Open();
    ds->Edit();
    TField* s = ds->FieldByName("S");
    EXPECT_EQ(s->AsString(), "");
    std::string text;
    // The letters run through the alphabet, so a text shifted or joined wrongly would differ,
    // which a run of one letter would not show.
    for (int i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    s->SetAsString(text);
    EXPECT_EQ(s->AsString(), text);
    s->SetAsString(text + "xyz");
    EXPECT_EQ(s->AsString(), text);
    // A shorter text after a longer one must leave no tail of the former behind. For size 1 the
    // half is 0 characters, so an empty text is written.
    s->SetAsString(text.substr(0, static_cast<size_t>(size) / 2));
    EXPECT_EQ(s->AsString(), text.substr(0, static_cast<size_t>(size) / 2));
  }
}

TEST(Fields, NativeDateAndTimeForms) {
  auto ds = AllTypes();
  TField* d = ds->FieldByName("D");
  TField* t = ds->FieldByName("T");
  TField* dt = ds->FieldByName("DT");
  TField* ts = ds->FieldByName("TS");
  // A date written as the native day count reads back the same count.
  int32_t days = 693594 + 45123;
  // SetData and GetData pass the native form as it is, with no conversion. The native count is the
  // TDateTime day plus 693594, here 738717 for 45123.
  d->SetData(&days);
  EXPECT_EQ(d->AsDateTime(), 45123.0);
  int32_t back = 0;
  // The fraction .75 would carry a rounded date on to 45124; the day must stay 45123.
  d->SetAsDateTime(45123.75);  // the time of day is dropped
  ASSERT_TRUE(d->GetData(&back));
  EXPECT_EQ(back, days);
  EXPECT_EQ(d->AsString(), "7/16/2023");
  // A time of 23:59:59.999 is 86,399,999 milliseconds.
  t->SetAsDateTime(rtl::EncodeTime(23, 59, 59, 999));
  int32_t ms = 0;
  ASSERT_TRUE(t->GetData(&ms));
  EXPECT_EQ(ms, 86399999);
  // In milliseconds this is about 86,399,999.9999, which rounds to 86,400,000, one more than a
  // time of day can hold. The stored value is held at 86,399,999.
  t->SetAsDateTime(1.0 - 1e-12);  // rounds up to midnight: stays in the day
  ASSERT_TRUE(t->GetData(&ms));
  EXPECT_EQ(ms, 86399999);
  // The text shows whole seconds and drops the .999, so it does not jump to midnight.
  EXPECT_EQ(t->DisplayText(), "11:59:59 PM");
  // Date and time: (TDateTime + 693594) x 86,400,000.
  rtl::TDateTime moment = rtl::EncodeDateTime(2024, 3, 5, 12, 30, 0, 0);
  // The day is 45356 and half past twelve is 45,000,000 ms, so the native value is 738,950 x
  // 86,400,000 + 45,000,000 = 63,845,325,000,000. The comparisons allow for the last bits, since
  // the fraction of the day has no exact binary form.
  dt->SetAsDateTime(moment);
  double native = 0;
  ASSERT_TRUE(dt->GetData(&native));
  EXPECT_DOUBLE_EQ(native, (moment + 693594) * 86400000.0);
  EXPECT_DOUBLE_EQ(dt->AsDateTime(), moment);
  EXPECT_EQ(dt->AsString(), "3/5/2024 12:30:00 PM");
  ts->SetAsDateTime(moment);
  // A time stamp is stored as separate calendar parts and not as one number, so the parts are
  // checked one by one.
  TSQLTimeStamp stamp;
  ASSERT_TRUE(ts->GetData(&stamp));
  EXPECT_EQ(stamp.Year, 2024);
  EXPECT_EQ(stamp.Day, 5);
  EXPECT_EQ(stamp.Minute, 30);
  EXPECT_DOUBLE_EQ(ts->AsDateTime(), moment);
  // 2024 is a leap year, so the 29th is accepted and the 30th refused. The refused text leaves the
  // 29th in place, which the display text below relies on.
  d->SetAsString("2/29/2024");
  EXPECT_EQ(d->AsDateTime(), rtl::EncodeDate(2024, 2, 29));
  EXPECT_EQ(ErrorOf<rtl::EConvertError>([&] { d->SetAsString("2/30/2024"); }),
            "'2/30/2024' is not a valid date and time for field 'D'");
  static_cast<TDateTimeField*>(d)->SetDisplayFormat("dd mmmm yyyy");
  EXPECT_EQ(d->DisplayText(), "29 February 2024");
  EXPECT_EQ(d->Text(), "2/29/2024") << "the edit text ignores the display format";
}

TEST(Fields, NativeDateTimesReadAsTheDaysAndTheMillisecondsApart) {
  // Whole milliseconds are taken apart in whole numbers: the value must be
  // the one of the form in doubles, floor(x / 86,400,000) days and the
  // rest, at every magnitude and sign, at the ends of a day and for values
  // that are not whole.
  auto general = [](double ms) {
    // The floor, and not a cut towards zero, keeps the rest from being negative before day 0. For
    // -1 ms it gives day -1 and a rest of 86,399,999, the last millisecond of the day before.
    const double days = std::floor(ms / 86400000.0);
    return (days - 693594) + (ms - days * 86400000.0) / 86400000.0;
  };
  // 9007199254740991 is 2^53 - 1, near the limit up to which a double holds each whole number;
  // 1e300 is far beyond a 64-bit integer, so it cannot be taken apart in whole numbers.
  std::vector<double> values = {
      0,     -1,    86399999, 86400000,           -86400000,           -86400001,         0.5,
      -0.25, 1e300, -1e300,   9007199254740991.0, -9007199254740991.0, 9007199254740992.0};
  // The seed is fixed, so each run tries the same values and a failure can be repeated.
  std::mt19937_64 next(0x9E3779B97F4A7C15ull);
  for (int i = 0; i < 20000; ++i) {
    // Days run from -1,000,000 to 2,999,999, which puts values on both sides of zero.
    const auto day = static_cast<int64_t>(next() % 4000000) - 1000000;
    const auto rest = static_cast<int64_t>(next() % 86400000);
    values.push_back(static_cast<double>(day * 86400000 + rest));
    // Even rounds take the last millisecond of the day and odd ones the first, the places where a
    // wrong split would move the day.
    values.push_back(static_cast<double>(day * 86400000 + (i % 2 ? 0 : 86399999)));
    // The shift leaves 53 random bits, and taking off 2^52 spreads them from -2^52 to 2^52 - 1, so
    // the conversion to double is exact.
    values.push_back(static_cast<double>(static_cast<int64_t>(next() >> 11) - (int64_t{1} << 52)));
  }
  auto ds = AllTypes();
  TField* dt = ds->FieldByName("DT");
  for (double ms : values) {
    // The results must be equal to the last bit, not merely close. The 17 digits printed on
    // failure are enough to give the same double again.
    EXPECT_EQ(NativeDateTimeToDateTime(ms), general(ms)) << rtl::Format("%.17g", {ms});
    dt->SetData(&ms);
    EXPECT_EQ(dt->AsDateTime(), general(ms));
  }
}

TEST(Fields, CurrencyIsTheDoubleRoundedToTenThousandths) {
  auto ds = AllTypes();
  TField* c = ds->FieldByName("C");
  struct Case {
    double stored;
    int64_t scaled;
  };
  // Binary fractions that fall exactly on a tie round to even.
  for (const Case& k : std::vector<Case>{{1.23456789, 12346},
                                         {-1.23456789, -12346},
                                         {0.03125, 312},
                                         {0.09375, 938},
                                         {-0.03125, -312},
                                         {1234567.89, 12345678900}}) {
    SCOPED_TRACE(k.stored);
    // 0.03125 and 0.09375 are exact in binary, so their ties are real: 312.5 goes down to 312 and
    // 937.5 up to 938, the even neighbour each time. Rounding half up would give 313 for the
    // first.
    c->SetData(&k.stored);
    EXPECT_EQ(c->AsCurrency().Scaled(), k.scaled);
    EXPECT_EQ(c->AsVariant().AsCurrency(), k.scaled);
  }
  c->SetAsCurrency(rtl::Currency::FromScaled(12345678900));
  double native = 0;
  ASSERT_TRUE(c->GetData(&native));
  // 1234567.89 has no exact binary form, so the stored double is compared with a small tolerance,
  // while the scaled value below must come back exactly.
  EXPECT_DOUBLE_EQ(native, 1234567.89);
  EXPECT_EQ(c->AsCurrency().Scaled(), 12345678900) << "the round trip is exact";
  // In ten-thousandths this is about 20000.5, and 20000 is what gets stored.
  c->SetAsFloat(2.00005);  // written rounded too
  ASSERT_TRUE(c->GetData(&native));
  EXPECT_DOUBLE_EQ(native, 2.0);
}

TEST(Fields, CurrencyTextsAndMasks) {
  auto ds = AllTypes();
  auto* c = static_cast<TCurrencyField*>(ds->FieldByName("C"));
  struct Case {
    const char* typed;
    const char* asString;
  };
  // SetText takes what a user types: the currency sign, thousands separators and outer blanks are
  // dropped, and brackets mean a negative amount. 0.00015 is 1.5 ten-thousandths and becomes 2,
  // hence "0.0002".
  for (const Case& k : std::vector<Case>{{"1234.5", "1234.5"},
                                         {"$1,234.50", "1234.5"},
                                         {"($1,234.50)", "-1234.5"},
                                         {"-$5", "-5"},
                                         {" 0.00015 ", "0.0002"},
                                         {"$0.00", "0"}}) {
    SCOPED_TRACE(k.typed);
    c->SetText(k.typed);
    EXPECT_EQ(c->AsString(), k.asString);
  }
  c->SetAsString("-1234.5");
  // The same value has two texts: DisplayText with sign, separators and brackets for reading, and
  // Text in a plain form with a minus for editing.
  EXPECT_EQ(c->DisplayText(), "($1,234.50)");
  EXPECT_EQ(c->Text(), "-1234.50");
  // The part after the semicolon formats negative amounts, so its brackets stand in place of the
  // minus sign.
  c->SetDisplayFormat("###,###,##0.00;(###,###,##0.00)");
  EXPECT_EQ(c->DisplayText(), "(1,234.50)");
  // The mask rounds only what is shown; the third decimal stays in the value, as the last check of
  // this test sees.
  c->SetAsString("1234567.891");
  EXPECT_EQ(c->DisplayText(), "1,234,567.89");
  EXPECT_EQ(ErrorOf<rtl::EConvertError>([&] { c->SetAsString("12a"); }),
            "'12a' is not a valid floating point value for field 'C'");
  EXPECT_EQ(c->AsString(), "1234567.891") << "a refused text leaves the value";
}

TEST(Fields, NumbersRangesAndConversions) {
  auto ds = AllTypes();
  TField* si = ds->FieldByName("SI");
  TField* wd = ds->FieldByName("WD");
  TField* i = ds->FieldByName("I");
  TField* l = ds->FieldByName("L");
  TField* f = ds->FieldByName("F");
  // The lowest value of the range is accepted, so the limits themselves belong to it.
  si->SetAsInteger(-32768);
  EXPECT_EQ(si->AsVariant().VarType(), rtl::varSmallint);
  EXPECT_EQ(ErrorOf<rtl::ERangeError>([&] { si->SetAsInteger(40000); }),
            "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
  EXPECT_EQ(si->AsInteger(), -32768) << "the refused value is not written";
  EXPECT_NE(ErrorOf<rtl::ERangeError>([&] { wd->SetAsInteger(-1); }), "");
  wd->SetAsString("65535");
  EXPECT_EQ(wd->AsInteger(), 65535);
  // 2.5 and 3.5 together tell the rule: rounding half up would give 3 for the first, and cutting
  // would give 3 for the second.
  i->SetAsFloat(2.5);
  EXPECT_EQ(i->AsInteger(), 2) << "half to even";
  i->SetAsCurrency(rtl::StrToCurr("3.5"));
  EXPECT_EQ(i->AsInteger(), 4);
  EXPECT_EQ(ErrorOf<rtl::EConvertError>([&] { i->SetAsString("12x"); }),
            "'12x' is not a valid integer value for field 'I'");
  // 2^40 fits 64 bits but not the 32 of this column. The 1 is made 64 bits wide first, since
  // shifting a plain int that far is undefined.
  EXPECT_NE(ErrorOf<rtl::ERangeError>([&] { i->SetAsLargeInt(int64_t{1} << 40); }), "");
  // The lowest 64-bit value has no positive counterpart, so reading the digits first and negating
  // them afterwards would overflow.
  l->SetAsString("-9223372036854775808");
  EXPECT_EQ(l->AsLargeInt(), INT64_MIN);
  // A Largeint that does not fit 32 bits makes the read itself throw instead of giving a cut
  // number.
  EXPECT_NE(ErrorOf<rtl::ERangeError>([&] { l->AsInteger(); }), "");
  f->SetAsString("1.5E3");
  EXPECT_EQ(f->AsFloat(), 1500);
  EXPECT_EQ(f->DisplayText(), "1500");
  static_cast<TFloatField*>(f)->SetDisplayFormat("#,##0.0");
  EXPECT_EQ(f->DisplayText(), "1,500.0");
  // A variant holding text is converted by the column, and a null variant clears the field.
  i->SetAsVariant(rtl::Variant("42"));
  EXPECT_EQ(i->AsInteger(), 42);
  i->SetAsVariant(rtl::Null());
  EXPECT_TRUE(i->IsNull());
}

TEST(Fields, BooleansBytesAndGuids) {
  auto ds = AllTypes();
  TField* b = ds->FieldByName("B");
  for (const char* yes : {"True", "t", "YES", "y"}) {
    // Set back to false each time, so that the true left by the word before cannot pass for this
    // one.
    b->SetAsBoolean(false);
    b->SetAsString(yes);
    EXPECT_TRUE(b->AsBoolean()) << yes;
  }
  b->SetAsString("no");
  EXPECT_EQ(b->AsString(), "False");
  EXPECT_NE(ErrorOf<rtl::EConvertError>([&] { b->SetAsString("maybe"); }), "");
  TField* by = ds->FieldByName("BY");
  by->SetAsString(std::string("\x01\x02", 2));
  // The expected text needs its length of 4, because it ends in NULs.
  EXPECT_EQ(by->AsString(), std::string("\x01\x02\x00\x00", 4)) << "fixed bytes are padded";
  TField* vb = ds->FieldByName("VB");
  // Variable bytes are cut at the column's size like texts, but the fixed ones above are also
  // filled up to it.
  vb->SetAsString("abcdef");
  EXPECT_EQ(vb->AsString(), "abcd");
  TField* g = ds->FieldByName("G");
  g->SetAsString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(g->AsString(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_NE(ErrorOf<rtl::EConvertError>([&] { g->SetAsString("not a guid"); }), "");
  // A date has no reading as a Boolean, so the error is about the access and names the dataset,
  // "T", and the field.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("D")->AsBoolean(); }),
            "T: Cannot access field 'D' as type Boolean");
}

TEST(Fields, ValidateSeesTheNewValueAndCanRefuseIt) {
  auto ds = MakeItems(1);
  TField* name = ds->FieldByName("NAME");
  std::string seen;
  name->OnValidate = [&](TField* f) {
    // While the handler runs, the field reads as the new value although it is not stored yet.
    // Throwing here is what refuses it, and the field then reads as its old value again.
    seen = f->AsString();
    if (f->AsString().empty()) throw EDatabaseError("A name is needed");
  };
  ds->Edit();
  name->SetAsString("Lamp");
  EXPECT_EQ(seen, "Lamp");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { name->SetAsString(""); }), "A name is needed");
  EXPECT_EQ(seen, "");
  EXPECT_EQ(name->AsString(), "Lamp") << "the refused value is not stored";
  // Clear passes through the same check: the null reads as "" in the handler and is refused like
  // the empty text.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { name->Clear(); }), "A name is needed");
  EXPECT_FALSE(name->IsNull());
}

TEST(Fields, MemosThroughTheDataSetsStreams) {
  // Two rows, so that the test can leave the written memo and come back to it.
  auto ds = MakeItems(2);
  auto* notes = static_cast<TBlobField*>(ds->FieldByName("NOTES"));
  EXPECT_EQ(notes->AsString(), "");
  // The dataset is open but not in edit mode, so the write is refused.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { notes->SetAsString("x"); }),
            "Items: Dataset not in edit or insert mode");
  ds->Edit();
  notes->SetAsString("Bought at the fair.\r\nReceipt in the drawer.");
  EXPECT_TRUE(ds->Modified());
  EXPECT_TRUE(notes->Modified());
  EXPECT_EQ(notes->DisplayText(), "(MEMO)");
  ds->Post();
  EXPECT_FALSE(notes->Modified());
  EXPECT_EQ(ds->blobReleases, 1) << "the post releases the written BLOB";
  // The second row's memo was never written and must read as null; the text of the first row must
  // not follow the cursor. Going back reads it from the posted row.
  ds->Next();
  EXPECT_TRUE(notes->IsNull());
  ds->Prior();
  EXPECT_EQ(notes->AsString(), "Bought at the fair.\r\nReceipt in the drawer.");
  // 19 characters, two for the line end and 22 more make 43, so the line end is kept as two bytes.
  EXPECT_EQ(notes->BlobSize(), 43);
  rtl::TMemoryStream copy;
  notes->SaveToStream(copy);
  EXPECT_EQ(copy.Size(), 43);
}

TEST(Fields, BindingChecksPersistentFields) {
  // Closed, because fields of the caller's own are set up first and are matched with the columns
  // when the dataset opens.
  auto ds = MakeItems(1, false);
  auto* wrong = new TStringField(ds.get());
  wrong->SetFieldName("VALUE");
  wrong->SetDataSet(ds.get());
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Open(); }),
            "Items: Type mismatch for field 'VALUE', expecting: String actual: Currency");
  EXPECT_FALSE(ds->Active());
  // The refused field must leave the dataset, or the next Open would stop at it again.
  delete wrong;
  auto* missing = new TIntegerField(ds.get());
  missing->SetFieldName("NUMBER");
  missing->SetDataSet(ds.get());
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Open(); }), "Items: Field 'NUMBER' not found");
  // After the failed Open the dataset is still closed, so the field can be renamed; ID is an
  // integer column and will match.
  missing->SetFieldName("ID");
  // This one has no owner, so the test frees it after the dataset has refused it.
  auto* twin = new TIntegerField(nullptr);
  twin->SetFieldName("id");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { twin->SetDataSet(ds.get()); }),
            "Items: Duplicate field name 'id'");
  delete twin;
  ds->Open();
  // One field of the caller's own is enough to keep default fields from being made for the other
  // columns.
  EXPECT_EQ(ds->FieldCount(), 1);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { missing->SetFieldName("X"); }),
            "Items: Cannot perform this operation on an open dataset");
}

TEST(Fields, FoundByNameWithoutCaseAsTheyComeRenamedAndGo) {
  // Enough fields to grow the name table several times, with long names
  // that differ only in their middle and short ones that differ by a digit.
  auto ds = MakeItems(1, false);
  std::vector<TField*> fields;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    // Odd numbers give long names such as ITEM_1001_NAME_TEXT and even ones short names such as
    // IT0.
    names.push_back(i % 2 ? "ITEM_" + std::to_string(1000 + i) + "_NAME_TEXT"
                          : "IT" + std::to_string(i));
    auto* f = new TIntegerField(ds.get());
    f->SetFieldName(names.back());
    f->SetDataSet(ds.get());
    fields.push_back(f);
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    // FindField answers null for an unknown name, while FieldByName throws. The added "X" shows
    // that a name which merely begins like a field's is not taken for it.
    EXPECT_EQ(ds->FindField(rtl::AnsiLowerCase(names[i])), fields[i]) << names[i];
    EXPECT_EQ(ds->FindField(names[i] + "X"), nullptr);
  }
  // A rename must move the field in the name table: the old name misses at once and the new one
  // finds it.
  fields[3]->SetFieldName("Renamed");
  EXPECT_EQ(ds->FindField(names[3]), nullptr);
  EXPECT_EQ(ds->FindField("RENAMED"), fields[3]);
  // Deleting a field takes it out of the dataset's table, and that must not hide its neighbours,
  // so the next name is looked up too.
  delete fields[4];
  EXPECT_EQ(ds->FindField(names[4]), nullptr);
  EXPECT_EQ(ds->FindField(names[5]), fields[5]);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName(names[4]); }),
            "Items: Field '" + names[4] + "' not found");
}

TEST(Fields, KeptUnderTheCallersNumberUntilTheFieldsChange) {
  // A number kept for one name gives that field; the same number with
  // another name, a renamed field, a freed one and one added later are
  // found anew; a number out of range is searched every time.
  auto ds = MakeItems(1, false);
  auto add = [&](const std::string& name) {
    auto* f = new TIntegerField(ds.get());
    f->SetFieldName(name);
    f->SetDataSet(ds.get());
    return f;
  };
  TField* a = add("AA0010");
  TField* b = add("AA0020");
  EXPECT_EQ(ds->FieldByName("AA0010", 0), a);
  EXPECT_EQ(ds->FieldByName("AA0010", 0), a);
  // Number 0 still holds the field of AA0010, so the name has to be compared before the kept field
  // is given.
  EXPECT_EQ(ds->FieldByName("AA0020", 0), b) << "another name under the number";
  EXPECT_EQ(ds->FieldByName("AA0020", -1), b);
  // The valid numbers end just below kMaxPlaces, so this is the first one past them, as -1 is the
  // first one before.
  EXPECT_EQ(ds->FieldByName("AA0020", TFields::kMaxPlaces), b);
  // The renamed field is still the one kept under 0 for its old name. That name must now miss and
  // not give the field it once meant.
  b->SetFieldName("AA0030");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("AA0020", 0); }),
            "Items: Field 'AA0020' not found");
  EXPECT_EQ(ds->FieldByName("AA0030", 1), b);
  // The field kept under number 1 is now freed memory, so the lookup must not go by the old
  // pointer.
  delete b;
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("AA0030", 1); }),
            "Items: Field 'AA0030' not found");
  // The new field may even lie at the freed one's address, so it has to be searched for by name
  // again.
  TField* c = add("AA0030");
  EXPECT_EQ(ds->FieldByName("AA0030", 1), c);
  EXPECT_EQ(ds->FieldByName("AA0010", 0), a);
}

TEST(Fields, FoundByEveryByteOfTheirNameAtEveryLength) {
  // Names of 1 to 20 bytes, some made of one repeated letter (so that a
  // name and a longer one share their first and last bytes), each found as
  // declared and in lower case; a change of any one byte misses, also
  // where the bytes differ only in the bit that folds a letter's case.
  auto ds = MakeItems(1, false);
  std::vector<std::pair<std::string, TField*>> named;
  for (size_t length = 1; length <= 20; ++length) {
    std::string digits(length, '0');
    digits[0] = 'N';
    for (const std::string& name : {std::string(length, 'A'), digits}) {
      // Two fields of one name would be refused, so a name already present is passed over.
      if (ds->FindField(name)) continue;
      auto* f = new TIntegerField(ds.get());
      f->SetFieldName(name);
      f->SetDataSet(ds.get());
      named.emplace_back(name, f);
    }
  }
  for (const auto& [name, field] : named) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ds->FindField(name), field);
    EXPECT_EQ(ds->FindField(rtl::AnsiLowerCase(name)), field);
    for (size_t at = 0; at < name.size(); ++at) {
      std::string other = name;
      // A letter becomes '@', the byte just below 'A', and '0' becomes 0x10. A comparison that
      // folded case by setting bit 5 in any byte would take 0x10 for '0' and find a field that is
      // not there.
      other[at] = name[at] == '0' ? '\x10' : '@';  // '0' and 0x10 are bit 5 apart
      if (other == name) continue;
      EXPECT_EQ(ds->FindField(other), nullptr) << "byte " << at;
    }
  }
}

}  // namespace
}  // namespace dbtest
