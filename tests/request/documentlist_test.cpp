// Document entries: parsing, collecting, merging, removing, reloading from a record, and reading
// a workbook's summary back.
#include "request/documentlist.h"
#include "request/personrecord.h"

#include <gtest/gtest.h>

using namespace request;

namespace
{

// Follows a document through its three written forms: the editor's item "2 AB:x1", the record's
// entry "2AB" and the summary that joins entries with commas. Cant_Doc parses a single text,
// collectDocuments turns items into entries with a total, and documentEditorsForRecord turns
// entries back into items by looking their codes up in the list of lines. Two tests go there and
// back, since a record that is reloaded or read from its summary must keep its entries. The data
// of each test is its own.
TEST(DocumentList, CantDocParsesEveryForm)
{
    struct Case {
        QString text;
        std::int32_t count;
        QString code;
    };
    // The digits before the first colon are gathered into the count and what remains, without
    // blanks, is the code: "1 2 AB" gives 12 and AB. Only the exact text "Sin Documentos" keeps
    // its blank, which is how the marker differs from a code.
    const Case cases[] = {
        {"12 AB:x1", 12, "AB"},
        {"12AB", 12, "AB"},
        {"AB", 0, "AB"},
        {"Sin Documentos", 0, "Sin Documentos"},
        {"", 0, ""},
        {"2 A1:x1", 21, "A"},                      // a digit inside the code joins the count
        {" Sin  Documentos ", 0, "SinDocumentos"}, // the summary's quoted marker is not the marker
        {"sin documentos", 0, "sindocumentos"},
        {"3 AB:x12 y", 3, "AB"}, // nothing after the first colon is looked at
        {"1 2 AB", 12, "AB"},
        {"007AB", 7, "AB"},
        {"1500 CD:y1", 1500, "CD"},
        {"2147483647AB", 2147483647, "AB"},
        {"2147483648AB", 2147483647, "AB"}, // held instead of overflowing
        {"99999999999999999999AB", 2147483647, "AB"},
        {QString::fromUtf8("3 TITUNI:Título universitario2"), 3, "TITUNI"},
        {QString::fromUtf16(u"\u0663AB"), 0, QString::fromUtf16(u"\u0663AB")}, // not a decimal digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TCantDoc parsed = Cant_Doc(c.text);
        EXPECT_EQ(parsed.Cantidad, c.count);
        // The list holds exactly one code, even for an empty text, where that code is empty.
        EXPECT_EQ(parsed.Lista, QStringList{c.code});
    }
}

TEST(DocumentList, CollectsRecordEntriesAndTheirTotal)
{
    // No items give no result at all, unlike the marker, which gives an entry with total 0.
    EXPECT_FALSE(collectDocuments({}).has_value());

    struct Case {
        const char* name;
        QStringList items;
        QStringList entries;
        std::int32_t total;
    };
    // Whatever follows a leading marker is dropped. Entries are rebuilt from the parsed parts, so
    // a missing count is written out as 0. In the last case the sum, 4000000000, does not fit 32
    // bits and is held at 2147483647, while both entries keep their own counts.
    const Case cases[] = {
        {"two types", {"2 AB:x1", "1 CD:y1"}, {"2AB", "1CD"}, 3},
        {"the marker first stands alone", {"Sin Documentos", "2 AB:x1"}, {"Sin Documentos"}, 0},
        {"an item without a count counts 0", {"AB:x1", "1500 CD:y1"}, {"0AB", "1500CD"}, 1500},
        {"the total is held",
         {"2000000000 AB:x1", "2000000000 CD:y1"},
         {"2000000000AB", "2000000000CD"},
         2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TCantDoc> collected = collectDocuments(c.items);
        // ASSERT leaves the test here when there is no value; with EXPECT the next lines would
        // dereference an empty optional.
        ASSERT_TRUE(collected.has_value());
        EXPECT_EQ(collected->Lista, c.entries);
        EXPECT_EQ(collected->Cantidad, c.total);
    }
}

TEST(DocumentList, AddingMergesTheSameCodeInPlace)
{
    QStringList items;
    items = addDocumentItem(items, "AB:x1", 3);
    items = addDocumentItem(items, "CD:y1", 1);
    // The code AB is already in the list, so 3 + 2 gives 5 and the item keeps its first place.
    items = addDocumentItem(items, "AB:x1", 2);
    EXPECT_EQ(items, QStringList({"5 AB:x1", "1 CD:y1"}));
    items = addDocumentItem(items, "CD:y1", 1000);
    EXPECT_EQ(items, QStringList({"5 AB:x1", "1001 CD:y1"}));
    items = addDocumentItem(items, "EF:z2", 1);
    EXPECT_EQ(items, QStringList({"5 AB:x1", "1001 CD:y1", "1 EF:z2"}));
}

TEST(DocumentList, AddingDropsALeadingMarkerOnly)
{
    struct Case {
        const char* name;
        QStringList items;
        QString line;
        QStringList expected;
    };
    // The count added is always 2. In the last case 4 + 2 gives 6, and the merged item takes the
    // text of the new line, "plain", not that of the old one.
    const Case cases[] = {
        {"a leading marker goes", {"Sin Documentos"}, "AB:x1", {"2 AB:x1"}},
        {"a later marker stays",
         {"1 CD:y1", "Sin Documentos"},
         "AB:x1",
         {"1 CD:y1", "Sin Documentos", "2 AB:x1"}},
        // A line without a colon has the empty code and merges with an item whose code is empty.
        {"the empty code merges", {"4 :odd1"}, "plain", {"6 plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addDocumentItem(c.items, c.line, 2), c.expected);
    }
}

TEST(DocumentList, RemovesSelectedItemsKeepingOrder)
{
    const QStringList items = {"3 AB:x1", "2 CD:y1", "1 EF:z1"};
    EXPECT_EQ(removeSelectedItems(items, {false, true, false}), QStringList({"3 AB:x1", "1 EF:z1"}));
    EXPECT_EQ(removeSelectedItems(items, {true, true, true}), QStringList());
    // Flags go by position and a missing one means not selected, so a list of flags shorter than
    // the items is allowed.
    EXPECT_EQ(removeSelectedItems(items, {}), items);
    EXPECT_EQ(removeSelectedItems(items, {true}), QStringList({"2 CD:y1", "1 EF:z1"}));
}

TEST(DocumentList, EditorsForARecordLookUpTheRequestsCategoryOnly)
{
    // AB stands on two general lines and a study line; EF only among the study documents.
    const QStringList listaDocs = {"AB:first1", "CD:y1", "AB:study2", "EF:z2", "AB:again1"};
    struct Case {
        const char* name;
        QStringList documentos;
        bool study;
        QStringList items;
        // No value means that the chooser is left as it is, which differs from an empty text.
        std::optional<QString> chooser;
        int spin;
    };
    // The lines ending in 1 are the general ones here and those ending in 2 the study ones. The
    // spin value is the last entry's count even if its code is not found: "4ZZ" adds no item but
    // gives 4. Without entries it is 1, and 1500 is passed on unreduced.
    const Case cases[] = {
        {"one item per entry, the first general line",
         {"3AB", "1CD"},
         false,
         {"3 AB:first1", "1 CD:y1"},
         "CD:y1",
         1},
        {"the last entry's line in the chooser",
         {"1CD", "2AB"},
         false,
         {"1 CD:y1", "2 AB:first1"},
         "AB:first1",
         2},
        {"a study request takes the study line",
         {"2AB", "1EF"},
         true,
         {"2 AB:study2", "1 EF:z2"},
         "EF:z2",
         1},
        {"a code of the other category adds nothing", {"2EF", "1CD"}, false, {"1 CD:y1"}, "CD:y1", 1},
        {"an unknown last entry leaves the chooser", {"1CD", "4ZZ"}, false, {"1 CD:y1"}, std::nullopt, 4},
        {"marker", {"Sin Documentos"}, false, {"Sin Documentos"}, "Sin Documentos", 0},
        {"quoted marker is a code", {" Sin  Documentos "}, false, {}, std::nullopt, 0},
        {"count above the spin range", {"1500CD"}, false, {"1500 CD:y1"}, "CD:y1", 1500},
        {"no entries at all", {}, false, {}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentEditors editors = documentEditorsForRecord(c.documentos, listaDocs, c.study);
        EXPECT_EQ(editors.items, c.items);
        EXPECT_EQ(editors.chooserText, c.chooser);
        EXPECT_EQ(editors.spinValue, c.spin);
    }
}

// A record's entries reloaded into the editors collect back into the same entries and count,
// whatever other lines share their codes.
TEST(DocumentList, ReloadedRecordCollectsToTheSameEntries)
{
    const QStringList listaDocs = {"AB:x1", "TITUNI:Título2", "AB:y2", "CD:y1", "CD:z1", "TITUNI:otro1"};
    struct Case {
        QStringList documentos;
        bool study;
        std::int32_t total;
    };
    // The total is the sum of the counts, 3 + 12 + 1 = 16 in the first case. The last case passes
    // through the study lines "TITUNI:Título2" and "AB:y2", yet the entries come back alike
    // because they keep only count and code.
    const Case cases[] = {
        {{"3AB", "12TITUNI", "1CD"}, false, 16},
        {{"2AB", "1CD"}, false, 3},
        {{"1CD", "2AB"}, false, 3},
        {{"5TITUNI", "2AB"}, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documentos.join(',').toStdString());
        const auto collected =
            collectDocuments(documentEditorsForRecord(c.documentos, listaDocs, c.study).items);
        ASSERT_TRUE(collected.has_value());
        EXPECT_EQ(collected->Lista, c.documentos);
        EXPECT_EQ(collected->Cantidad, c.total);
    }
}

// After "Eliminar" the chooser shows the line of the last item's code in the request's category.
TEST(DocumentList, EditorsAfterRemovalFollowTheLastItem)
{
    const QStringList listaDocs = {"AB:x1", "AB:y2", "CD:z1"};
    EXPECT_EQ(documentEditorsAfterRemoval({"1 CD:z1", "4 AB:y2"}, listaDocs, true).chooserText, "AB:y2");
    // The line is looked up again by code and category, so an item showing "AB:y2" leads to
    // "AB:x1" in a request that is not for study.
    EXPECT_EQ(documentEditorsAfterRemoval({"4 AB:y2"}, listaDocs, false).chooserText, "AB:x1");
    EXPECT_EQ(documentEditorsAfterRemoval({"4 AB:y2"}, listaDocs, false).spinValue, 4);
    // With nothing left the chooser must receive an empty text.
    EXPECT_EQ(documentEditorsAfterRemoval({}, listaDocs, false).chooserText, QString());
}

TEST(DocumentList, SplitSummaryUndoesTheQuoting)
{
    struct Case {
        QString summary;
        QStringList expected;
    };
    // A field of two or more characters that begins and ends with a blank is quoted: the outer
    // blanks go and each inner pair becomes one. " A    B " thus loses its ends and its four inner
    // blanks become two. An empty summary still gives one empty entry.
    const Case cases[] = {
        {"2AB,1CD", {"2AB", "1CD"}},
        {"", {""}},
        {"  ", {""}},
        {" Sin  Documentos ", {"Sin Documentos"}},
        {"2AB,", {"2AB", ""}},
        {",,", {"", "", ""}},
        {" ", {" "}},   // one blank is too short to be quoted
        {" a", {" a"}}, // begins with a blank but does not end with one
        {" A    B ", {"A  B"}},
        {"   A   ", {" A "}},
        {"2AB, Sin  Documentos ", {"2AB", "Sin Documentos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        EXPECT_EQ(splitSummary(c.summary), c.expected);
    }
}

TEST(DocumentList, EveryEntryListRoundTripsThroughTheSummary)
{
    // Blanks at the ends, runs of blanks and empty entries are where quoting and splitting could
    // disagree. An empty list is not among them, as an empty summary reads back as one empty
    // entry.
    const QStringList lists[] = {
        {"2AB", "1CD"},
        {"Sin Documentos"},
        {""},
        {"", "3AB"},
        {" "},
        {"  "},
        {"A   B"},
        {" lead", "trail "},
        {"\tX"},
        {"", " ", ""},
        {QString::fromUtf8("5ÑANDÚ")},
    };
    for (const QStringList& entries : lists) {
        SCOPED_TRACE(entries.join('|').toStdString());
        EXPECT_EQ(splitSummary(documentSummary(entries)), entries);
    }
}

} // namespace
