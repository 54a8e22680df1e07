// Where the request form keeps each thing on its sheet. Every writer and reader of the form takes
// its cells from here.
#pragma once

#include <array>

namespace workbook::layout
{

// A cell of the form, (row, column) from 1: A1 is {1, 1}.
struct CellAddress {
    int row;
    int column;
};

// The request's cells.
inline constexpr CellAddress kOrganisation{2, 3};  // C2, the organisation, lowered after its first letter
inline constexpr CellAddress kMarker{2, 6};        // F2, the hidden marker of the form
inline constexpr CellAddress kStudyFlag{2, 5};     // E2, 1 for study documents, 0 otherwise
inline constexpr CellAddress kPackageNumber{3, 3}; // C3
inline constexpr CellAddress kDate{3, 6};          // F3
inline constexpr CellAddress kSubtotal{39, 7};     // G39, the sum of the document counts
inline constexpr CellAddress kRequester{50, 6};    // F50, the requester's name
inline constexpr CellAddress kProcessor{51, 1};    // A51, the processor's name

// The persons: one row each from row 7 on, in columns A to G (folio or relation word, name,
// first and second surname, identifier, documents, document count), as many as the rows above the
// remarks hold; a request has no more persons than this. Reading stops at the first row whose
// name is empty.
inline constexpr int kFirstPersonRow = 7;
inline constexpr int kPersonRows = 30;
inline constexpr int kPersonColumns = 7;
inline constexpr int kNumeroColumn = 1;
inline constexpr int kNameColumn = 2;
inline constexpr int kFirstSurnameColumn = 3;
inline constexpr int kSecondSurnameColumn = 4;
inline constexpr int kIdentifierColumn = 5;
inline constexpr int kDocumentsColumn = 6;
inline constexpr int kCountColumn = 7;
inline constexpr int kLastPersonRow = kFirstPersonRow + kPersonRows - 1;

// The form drawn: A1 to G52, the subtotal row with its boxed G39, the captions of the names.
inline constexpr int kFormLastRow = 52;
inline constexpr int kFormLastColumn = 7;
inline constexpr int kHeadingRow = 6; // the column captions; from here down texts are left aligned
inline constexpr int kSubtotalRow = kSubtotal.row;

// Remark lines, "<folio>- <remark>", in column A: the first eleven in rows 40 to 50, then from
// row 53 on, below the names (row 51) and their captions (row 52).
inline constexpr int kRemarkColumn = 1;
inline constexpr int kFirstRemarkRow = 40;
inline constexpr int kRemarkLinesInBlock = 11;
inline constexpr int kRemarkRowsAfterForm = kFormLastRow + 1;

// The older layout put remark line n in A(39 + n), so its twelfth line sits over the processor's
// name in A51 and its thirteenth over the caption in A52.
inline constexpr int olderRemarkRow(int lineNumber)
{
    return kFirstRemarkRow + lineNumber - 1;
}

// The row of remark line n (from 1) as the form is written now.
inline constexpr int remarkRow(int lineNumber)
{
    return lineNumber <= kRemarkLinesInBlock ? olderRemarkRow(lineNumber)
                                             : kRemarkRowsAfterForm + lineNumber - kRemarkLinesInBlock - 1;
}

// The form's fixed texts, in the order they are drawn; all bold. The hidden marker goes in kMarker.
struct FixedText {
    CellAddress cell;
    const char16_t* text;
};
inline constexpr std::array<FixedText, 17> kFixedTexts = {{
    {{1, 2}, u"Modelo de Solicitud de Legalización de Organismos e Instituciones a TIRVAL"},
    {{2, 1}, u"Organismo o Institución:"},
    {{3, 2}, u"Nro paquete:"},
    {{3, 5}, u"Fecha:"},
    {{4, 2}, u"Listado de personas para las que se solicita la legalización de documentos"},
    {{kHeadingRow, kNumeroColumn}, u"No."},
    {{kHeadingRow, kNameColumn}, u"Nombre"},
    {{kHeadingRow, kFirstSurnameColumn}, u"1er.Apellido"},
    {{kHeadingRow, kSecondSurnameColumn}, u"2do.Apellido"},
    {{kHeadingRow, kIdentifierColumn}, u"Identificador"},
    {{kHeadingRow, kDocumentsColumn}, u"Tipos de documentos"},
    {{kHeadingRow, kCountColumn}, u"Doc"},
    {{kSubtotalRow, kRemarkColumn}, u"Observaciones:"},
    {{kSubtotalRow, 6}, u"Subtotal"},
    {{kProcessor.row, 5}, u"Nombre y Firma del que hace la solicitud"},
    {{kFormLastRow, 1}, u"Nombre y Firma del Tramitador"},
    {{kFormLastRow, 5}, u"Sello o Cuño Oficial de la Oficina"},
}};

static_assert(remarkRow(kRemarkLinesInBlock) == kRequester.row);
static_assert(remarkRow(kRemarkLinesInBlock + 1) == kFormLastRow + 1);
static_assert(olderRemarkRow(kRemarkLinesInBlock + 1) == kProcessor.row);
static_assert(kLastPersonRow < kSubtotalRow);

} // namespace workbook::layout
