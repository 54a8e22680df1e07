// The Workbook stream as a whole: globals, sheet offsets, protection records, page setup,
// cell records covering the form, and the shared strings with their CONTINUE and EXTSST rules.
#include "biffbytes.h"
#include "formfixture.h"
#include "workbook/biff/workbookstream.h"

#include <gtest/gtest.h>
#include <set>

using namespace workbook;
using namespace writertest;

namespace
{

// Record identifiers of the BIFF8 format. PROTECT and PASSWORD occur both in the globals and in a
// sheet under the same identifiers, so a test has to look in the right one of the two lists.
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kProtect = 0x0012, kPasswordRecord = 0x0013,
                        kWindowProtect = 0x0019, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kExtSst = 0x00FF, kLabelSst = 0x00FD, kRk = 0x027E, kNumber = 0x0203,
                        kBoolErr = 0x0205, kBlank = 0x0201, kMulBlank = 0x00BE, kDimensions = 0x0200,
                        kColInfo = 0x007D, kScenProtect = 0x00DD, kObjProtect = 0x0063, kWsBool = 0x0081,
                        kSetup = 0x00A1;

// The stream and the records cut from it. Record offsets count from the start of the whole stream,
// for sheet records too, so they can be compared with the offsets stored in the file.
struct Parsed {
    Bytes stream;
    std::vector<Record> globals;
    std::vector<Record> sheet;
};

// Splits a book the way a reader would: the globals start at 0, and the first four bytes of a
// BOUNDSHEET record say where its sheet starts. Only the first sheet is followed; without one the
// sheet list stays empty.
Parsed parse(const Workbook& book)
{
    Parsed parsed;
    parsed.stream = biff::workbookStream(book);
    parsed.globals = substream(parsed.stream, 0);
    const auto sheets = withId(parsed.globals, kBoundSheet);
    if (!sheets.empty())
        parsed.sheet = substream(parsed.stream, le32(sheets[0].body, 0));
    return parsed;
}

// The strings of SST and its CONTINUE records, decoded by the format's rules.
struct DecodedSst {
    std::uint32_t total = 0;
    std::vector<QString> strings;
    std::vector<std::size_t> stringOffsets; // stream offset of each string's header
};

DecodedSst decodeSst(const std::vector<Record>& globals)
{
    std::size_t first = 0;
    // at() throws when the globals have no SST, so the test fails there and does not read past the
    // end.
    while (globals.at(first).id != kSst)
        ++first;
    std::vector<const Record*> parts = {&globals[first]};
    // Only the CONTINUE records directly after the SST belong to it; the first record of another
    // kind ends the run.
    for (std::size_t i = first + 1; globals.at(i).id == kContinue; ++i)
        parts.push_back(&globals[i]);
    DecodedSst sst;
    // The SST begins with two counts: how often strings are used in cells, and how many different
    // strings follow. The strings themselves start at byte 8.
    sst.total = le32(parts[0]->body, 0);
    const std::uint32_t unique = le32(parts[0]->body, 4);
    std::size_t part = 0, at = 8;
    const auto nextPart = [&] {
        ++part;
        at = 0;
    };
    for (std::uint32_t s = 0; s < unique; ++s) {
        // A record that ends exactly between two strings is followed by a new header at once,
        // without the extra flag byte that a split inside a string needs.
        if (at == parts[part]->body.size())
            nextPart();
        // The 4 added bytes are the record's own header, identifier and length, which the body
        // does not include.
        sst.stringOffsets.push_back(parts[part]->offset + 4 + at);
        const Bytes& body = parts[part]->body;
        // A string's header is 3 bytes: the length in characters, not bytes, and a flag byte whose
        // lowest bit means two bytes per character.
        const std::uint16_t length = le16(body, at);
        bool wide = body.at(at + 2) & 0x01;
        at += 3;
        QString text;
        while (text.size() < length) {
            // The record ended inside the string. The next one starts with a fresh flag byte, so
            // the rest may have another width than the beginning, while the length still counts
            // the characters of both parts.
            if (at == parts[part]->body.size()) {
                nextPart();
                wide = parts[part]->body.at(at++) & 0x01; // flag byte before the rest
            }
            const Bytes& b = parts[part]->body;
            text += wide ? QChar(le16(b, at)) : QChar(b.at(at));
            at += wide ? 2 : 1;
        }
        sst.strings.push_back(text);
    }
    EXPECT_EQ(part + 1, parts.size()) << "every CONTINUE holds string data";
    return sst;
}

// Returns the first word of the first record with this identifier. 0xDEAD stands for no such
// record, which lets a table of expected values say that a record must be absent.
std::uint16_t word(const std::vector<Record>& records, std::uint16_t id)
{
    const auto found = withId(records, id);
    return found.empty() ? 0xDEAD : le16(found[0].body, 0);
}

} // namespace

TEST(WorkbookStream, FormGlobalsPointAtTheProtectedSheet)
{
    Application app;
    const Workbook& book = buildForm(app, sampleContent(3));
    const Parsed p = parse(book);

    EXPECT_EQ(p.globals.front().id, kBof);
    EXPECT_EQ(le16(p.globals.front().body, 2), 0x0005); // workbook globals
    EXPECT_EQ(p.globals.back().id, kEof);
    EXPECT_EQ(word(p.globals, kWindowProtect), 0);
    EXPECT_EQ(word(p.globals, kProtect), 1);
    // The book's verifier is the same as the sheet's below, as both are protected with the same
    // password.
    EXPECT_EQ(word(p.globals, kPasswordRecord), 0xE491);

    const auto sheets = withId(p.globals, kBoundSheet);
    ASSERT_EQ(sheets.size(), 1u);
    const std::uint32_t offset = le32(sheets[0].body, 0);
    // The globals end with an EOF record that has a header of 4 bytes and no body, so the sheet
    // has to start right behind it.
    EXPECT_EQ(offset, p.globals.back().offset + 4);
    // In a BOUNDSHEET body the offset takes 4 bytes and the options 2. Byte 6 is the length of the
    // name, byte 7 its flag, and the characters start at 8.
    EXPECT_EQ(sheets[0].body.at(6), 5); // "Hoja1", compressed
    EXPECT_EQ(std::string(sheets[0].body.begin() + 8, sheets[0].body.end()), "Hoja1");

    ASSERT_FALSE(p.sheet.empty());
    EXPECT_EQ(le16(p.sheet.front().body, 2), 0x0010); // worksheet
    EXPECT_EQ(word(p.sheet, kProtect), 1);
    EXPECT_EQ(word(p.sheet, kScenProtect), 1);
    EXPECT_EQ(word(p.sheet, kObjProtect), 1);
    EXPECT_EQ(word(p.sheet, kPasswordRecord), 0xE491);
    EXPECT_EQ(p.sheet.back().id, kEof);
    // The sheet's EOF is the last thing in the stream, with no bytes after its header.
    EXPECT_EQ(p.sheet.back().offset + 4, p.stream.size());
}

TEST(WorkbookStream, ProtectionRecordsFollowTheModel)
{
    struct Case {
        const char* name;
        bool sheetProtected;
        QString sheetPassword;
        bool bookProtected;
        std::uint16_t sheetProtect, sheetPassword_, bookProtect, bookPassword;
    };
    // An unprotected sheet has no PROTECT record at all, whereas the globals carry both records in
    // any case, with 0 for no protection. A sheet protected without a password has PROTECT but no
    // PASSWORD.
    const std::vector<Case> cases = {
        {"nothing protected", false, {}, false, 0xDEAD, 0xDEAD, 0, 0},
        {"sheet without password", true, {}, false, 1, 0xDEAD, 0, 0},
        {"sheet and book with password", true, QStringLiteral("password"), true, 1, 0x83AF, 1, 0x83AF},
    };
    for (const Case& c : cases) {
        Workbook book;
        Worksheet& sheet = book.addSheet(QStringLiteral("Hoja1"));
        sheet.Cells(1, 1).setValue("x");
        if (c.sheetProtected)
            sheet.Protect(c.sheetPassword);
        if (c.bookProtected)
            book.Protect(c.sheetPassword);
        const Parsed p = parse(book);
        EXPECT_EQ(word(p.sheet, kProtect), c.sheetProtect) << c.name;
        EXPECT_EQ(word(p.sheet, kPasswordRecord), c.sheetPassword_) << c.name;
        EXPECT_EQ(word(p.globals, kProtect), c.bookProtect) << c.name;
        EXPECT_EQ(word(p.globals, kPasswordRecord), c.bookPassword) << c.name;
    }
}

TEST(WorkbookStream, FormPageSetupColumnsAndDimensions)
{
    Application app;
    const Parsed p = parse(buildForm(app, sampleContent(0)));
    // Bit 0x0100 in this value switches on fitting to pages; without it the page counts in SETUP
    // have no effect.
    EXPECT_EQ(word(p.sheet, kWsBool), 0x05C1);
    const auto setup = withId(p.sheet, kSetup);
    ASSERT_EQ(setup.size(), 1u);
    ASSERT_EQ(setup[0].body.size(), 34u);
    EXPECT_EQ(le16(setup[0].body, 6), 1); // one page wide
    EXPECT_EQ(le16(setup[0].body, 8), 1); // one page tall
    EXPECT_EQ(le16(setup[0].body, 10) & 0x0004, 0) << "settings must apply";

    std::vector<std::uint16_t> widths;
    for (const Record& info : withId(p.sheet, kColInfo))
        widths.push_back(le16(info.body, 4));
    // Widths are stored in 1/256 of a character, with 182 added for the cell's padding: 5 gives 5
    // * 256 + 182 = 1462, and 50 gives 12982.
    EXPECT_EQ(widths, (std::vector<std::uint16_t>{1462, 4022, 3254, 3254, 3254, 12982, 1462}));

    const auto dimensions = withId(p.sheet, kDimensions);
    ASSERT_EQ(dimensions.size(), 1u);
    // Rows and columns count from 0 here and the upper bounds are exclusive, so A1:G52 is 0 to 52
    // and 0 to 7.
    EXPECT_EQ(le32(dimensions[0].body, 0), 0u);
    EXPECT_EQ(le32(dimensions[0].body, 4), 52u);
    EXPECT_EQ(le16(dimensions[0].body, 8), 0);
    EXPECT_EQ(le16(dimensions[0].body, 10), 7);
}

TEST(WorkbookStream, EveryFormCellHasExactlyOneRecord)
{
    Application app;
    const Parsed p = parse(buildForm(app, sampleContent(30)));
    // A multiset keeps duplicates, so a cell written twice is noticed as well as one that was left
    // out.
    std::multiset<std::pair<int, int>> covered;
    std::size_t labels = 0;
    for (const Record& r : p.sheet) {
        if (r.id == kMulBlank) {
            // A MULBLANK body has the row, the first column, one format index of 2 bytes per cell
            // and the last column. That is 6 fixed bytes, so a body of 12 covers 3 cells, and
            // starting at column 4 it must end with 6.
            const std::size_t count = (r.body.size() - 6) / 2;
            const int first = le16(r.body, 2);
            EXPECT_EQ(le16(r.body, r.body.size() - 2), first + static_cast<int>(count) - 1);
            for (std::size_t i = 0; i < count; ++i)
                covered.insert({le16(r.body, 0), first + static_cast<int>(i)});
        } else if (r.id == kLabelSst || r.id == kRk || r.id == kBlank || r.id == kNumber) {
            covered.insert({le16(r.body, 0), le16(r.body, 2)});
            labels += r.id == kLabelSst;
        }
    }
    for (int row = 0; row < 52; ++row) {
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(covered.count({row, column}), 1u) << "row " << row << " column " << column;
    }
    const DecodedSst sst = decodeSst(p.globals);
    // Each LABELSST record is one use of a shared string, so their number has to equal the total
    // in the SST. The set below shows that no string is stored twice.
    EXPECT_EQ(sst.total, labels);
    EXPECT_EQ(std::set<QString>(sst.strings.begin(), sst.strings.end()).size(), sst.strings.size());
}

TEST(WorkbookStream, ValueKindsChooseTheirRecords)
{
    Workbook book;
    Worksheet& sheet = book.addSheet(QStringLiteral("Hoja1"));
    sheet.Cells(1, 1).setValue("texto");
    sheet.Cells(1, 2).setValue(7);
    // This number is too large for the 30-bit integer of an RK record and has to be written as a
    // full NUMBER.
    sheet.Cells(1, 3).setValue(12345678901.0);
    sheet.Cells(1, 4).setValue(2.5);
    sheet.setCellValue(1, 5, true);
    sheet.formatAt(1, 6).horizontalAlignment = xlHAlignLeft; // formatted, empty
    // A2 and B2 are neighbours and share one MULBLANK record. F1 above stands alone in its row, so
    // it gets a plain BLANK.
    sheet.formatAt(2, 1).horizontalAlignment = xlHAlignLeft;
    sheet.formatAt(2, 2).horizontalAlignment = xlHAlignLeft;
    sheet.formatAt(2, 4).horizontalAlignment = xlHAlignLeft; // a gap: separate record
    sheet.setCellValue(3, 1, CellValue{});                   // neither value nor format: no record
    const Parsed p = parse(book);

    // The identifiers are collected in stream order, row by row and from left to right, so the
    // expected list checks the order of the cells as well as the kind of record.
    std::vector<std::uint16_t> ids;
    for (const Record& r : p.sheet) {
        if (r.id == kLabelSst || r.id == kRk || r.id == kNumber || r.id == kBoolErr || r.id == kBlank ||
            r.id == kMulBlank)
            ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{kLabelSst, kRk, kNumber, kNumber, kBoolErr, kBlank, kMulBlank,
                                               kBlank}));
    const auto numbers = withId(p.sheet, kNumber);
    // The expected bytes are those of the double 2.5, lowest byte first. They are compared with
    // the second NUMBER record, as the first is 12345678901, and start at byte 6 after row, column
    // and format index.
    Bytes expected(8);
    const auto bits = std::bit_cast<std::uint64_t>(2.5);
    for (int i = 0; i < 8; ++i)
        expected[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    EXPECT_EQ(Bytes(numbers[1].body.begin() + 6, numbers[1].body.end()), expected);
    EXPECT_EQ(le32(withId(p.sheet, kRk)[0].body, 6), 0x1Eu); // 7 << 2 | 2
    EXPECT_EQ(withId(p.sheet, kBoolErr)[0].body.at(6), 1);
}

TEST(WorkbookStream, SharedStringsContinueWithoutSplittingShortStrings)
{
    Workbook book;
    Worksheet& sheet = book.addSheet(QStringLiteral("Hoja1"));
    std::vector<QString> texts;
    // The running number makes every text different, so none is merged with another. Each seventh
    // text ends in Ω and needs two bytes per character, which mixes both widths within the
    // records.
    for (int i = 0; i < 1500; ++i)
        texts.push_back(QStringLiteral("Persona número %1 ").arg(i, 5, 10, QChar(u'0')) + (i % 7 ? "" : "Ω"));
    texts.push_back(QString(10000, u'a'));        // longer than a record: split, compressed
    texts.push_back(QString(6000, QChar(0x3A9))); // 12000 bytes of UTF-16: split
    // Four texts go to a row, in the order of the vector: the last, index 1501, lands in row 376,
    // column 2. Row 400 is therefore free for the repeated text.
    for (std::size_t i = 0; i < texts.size(); ++i)
        sheet.Cells(static_cast<int>(i / 4) + 1, static_cast<int>(i % 4) + 1).setValue(texts[i]);
    sheet.Cells(400, 1).setValue(texts[0]); // a second use of the same text

    const Parsed p = parse(book);
    const DecodedSst sst = decodeSst(p.globals);
    EXPECT_EQ(sst.strings, texts);
    // The repeated text adds a use but no string: 1502 different strings and 1503 uses.
    EXPECT_EQ(sst.total, texts.size() + 1);
    // Short strings start in the record that holds them whole.
    for (std::size_t i = 0; i + 2 < texts.size(); ++i) {
        const std::size_t start = sst.stringOffsets[i];
        // The bytes a string takes if it is not split: 3 for the header, plus one or two per
        // character as its flag byte says. The last two texts are left out of the loop because
        // they are longer than a record.
        const std::size_t width = texts[i].size() * (p.stream[start + 2] & 1 ? 2 : 1) + 3;
        // Searching backwards finds the last record that begins before the string, which is the
        // record that contains it.
        const auto holder = std::find_if(p.globals.rbegin(), p.globals.rend(),
                                         [&](const Record& r) { return r.offset < start; });
        ASSERT_LE(start + width, holder->offset + 4 + holder->body.size()) << "string " << i << " is split";
    }
    // EXTSST: one bucket per eight strings, pointing at the bucket's first string.
    const auto ext = withId(p.globals, kExtSst);
    ASSERT_EQ(ext.size(), 1u);
    const std::uint16_t perBucket = le16(ext[0].body, 0);
    // With 1502 strings this is 1629 / 128, rounded down to 12 strings per bucket, which makes
    // 1513 / 12 = 126 buckets. Rounding up this way keeps the number of buckets at 128 or below.
    EXPECT_EQ(perBucket, (texts.size() + 127) / 128);
    // After the 2 bytes of the bucket size each entry takes 8 bytes: 4 for the position in the
    // stream and 2 for the position in the record, with the last 2 not read here.
    const std::size_t buckets = (ext[0].body.size() - 2) / 8;
    ASSERT_EQ(buckets, (texts.size() + perBucket - 1) / perBucket);
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint32_t streamOffset = le32(ext[0].body, 2 + 8 * b);
        const std::uint16_t recordOffset = le16(ext[0].body, 6 + 8 * b);
        EXPECT_EQ(streamOffset, sst.stringOffsets[b * perBucket]) << "bucket " << b;
        const auto holder = std::find_if(p.globals.rbegin(), p.globals.rend(),
                                         [&](const Record& r) { return r.offset < streamOffset; });
        // The position within the record counts from its header, not from its body. The very first
        // string of the SST is thus at 4 + 8 = 12.
        EXPECT_EQ(streamOffset - holder->offset, recordOffset) << "bucket " << b;
    }
}

TEST(WorkbookStream, RefusesWhatCannotBeWritten)
{
    // A book without any sheet is refused.
    Workbook empty;
    EXPECT_THROW(biff::workbookStream(empty), WorkbookError);
    Workbook book;
    // 32768 characters is one more than a cell may hold, so this is the shortest text that has to
    // be refused.
    book.addSheet(QStringLiteral("Hoja1")).Cells(1, 1).setValue(QString(32768, u'x'));
    EXPECT_THROW(biff::workbookStream(book), WorkbookError);
}
