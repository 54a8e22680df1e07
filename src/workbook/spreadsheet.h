// An in-memory spreadsheet with the operations the request form needs: an application holding
// workbooks, worksheets of cells with values, fonts, alignment and borders, column widths and
// password protection. Files are written and read apart from the model (xlsformat.h).
#pragma once

#include "workbook/workbookerror.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace workbook
{

// Excel's constants, as the form's code names them.
inline constexpr int xlTop = -4160;
inline constexpr int xlBottom = -4107;
inline constexpr int xlLeft = -4131;
inline constexpr int xlRight = -4152;
inline constexpr int xlContinuous = 1;
inline constexpr int xlDash = -4115;
inline constexpr int xlDot = -4118;
inline constexpr int xlDouble = -4119;
inline constexpr int xlDashDot = 4;
inline constexpr int xlDashDotDot = 5;
inline constexpr int xlSlantDashDot = 13;
inline constexpr int xlLineStyleNone = -4142;
inline constexpr int xlHairline = 1;
inline constexpr int xlThin = 2;
inline constexpr int xlMedium = -4138;
inline constexpr int xlThick = 4;
inline constexpr int xlHAlignGeneral = 1;
inline constexpr int xlHAlignLeft = -4131;
inline constexpr int xlHAlignCenter = -4108;
inline constexpr int xlHAlignRight = -4152;
inline constexpr int xlHAlignFill = 5;
inline constexpr int xlHAlignJustify = -4130;
inline constexpr int xlHAlignCenterAcrossSelection = 7;
inline constexpr int xlHAlignDistributed = -4117;

// Index of an edge in CellFormat::borders.
enum class EdgeIndex { Top = 0, Bottom = 1, Left = 2, Right = 3 };

struct BorderFormat {
    int lineStyle = xlLineStyleNone;
    int weight = xlThin;
    bool operator==(const BorderFormat&) const = default;
};

struct FontFormat {
    QString name = QStringLiteral("Arial");
    int size = 10;
    bool bold = false;
    std::optional<std::uint32_t> color; // Excel's colour number (0xBBGGRR); nothing = automatic
    bool operator==(const FontFormat&) const = default;
};

struct CellFormat {
    FontFormat font;
    int horizontalAlignment = xlHAlignGeneral;
    std::array<BorderFormat, 4> borders; // indexed by EdgeIndex
    bool operator==(const CellFormat&) const = default;
};

// Empty, text, number or truth value.
using CellValue = std::variant<std::monostate, QString, double, bool>;

// The text a spreadsheet shows for a value in the general format: an integral number of
// magnitude below 1e15 without decimals, other numbers in at most 15 significant digits,
// truth values as TRUE / FALSE, nothing as the empty text.
QString displayText(const CellValue& value);

struct CellData {
    CellValue value;
    // Nothing = the sheet's default format. Held apart from the value so that a cell costs
    // little memory: cells read from a file share one format per format record of the file,
    // and the first change through Worksheet::formatAt gives the cell a copy of its own.
    std::shared_ptr<CellFormat> format;
};

class Worksheet;

// A cell, addressed (row, column) from 1.
class Cell
{
  public:
    Cell(Worksheet& sheet, int row, int column);
    void setValue(const QString& text);
    void setValue(const char* text) { setValue(QString::fromUtf8(text)); }
    void setValue(int number);
    void setValue(double number);
    QString text() const;

  private:
    Worksheet* m_sheet;
    int m_row, m_column;
};

class Column
{
  public:
    Column(Worksheet& sheet, int column);
    void setColumnWidth(double characters);

  private:
    Worksheet* m_sheet;
    int m_column;
};

class Worksheet
{
  public:
    explicit Worksheet(QString name = QStringLiteral("Hoja1"));

    Cell Cells(int row, int column) { return Cell(*this, row, column); }
    Column Columns(int column) { return Column(*this, column); }

    const QString& name() const { return m_name; }

    // The text the cell shows; the empty text for a cell never written.
    QString text(int row, int column) const;
    const CellValue& value(int row, int column) const;
    void setCellValue(int row, int column, CellValue value);

    // The cell's format, created from the default on first use (a shared one is copied first).
    CellFormat& formatAt(int row, int column);
    // Gives the cell a format shared with other cells; nothing = the default format.
    void setSharedFormat(int row, int column, std::shared_ptr<CellFormat> format);
    const std::map<std::pair<int, int>, CellData>& cells() const { return m_cells; }

    std::optional<double> columnWidth(int column) const; // characters; nothing = default
    void setColumnWidth(int column, double characters);
    const std::map<int, double>& columnWidths() const { return m_columnWidths; }
    // The font whose digit width column widths count in (the workbook's first font).
    const FontFormat& standardFont() const { return m_standardFont; }
    void setStandardFont(FontFormat font) { m_standardFont = std::move(font); }
    // Width of a column without a width of its own, in characters.
    double defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(double characters);

    std::optional<double> rowHeight(int row) const; // points; nothing = default
    void setRowHeight(int row, double points);
    // Height of a row without a height of its own, in points.
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double points);

    // Protects the contents with `password` (the empty text protects without a password).
    void Protect(const QString& password);
    // Lifts the protection; raises WorkbookError when the sheet has a password and `password`
    // does not match it, as the spreadsheet does. A sheet without password ignores `password`.
    void Unprotect(const QString& password);
    bool ProtectContents() const { return m_protected; }
    std::uint16_t passwordVerifier() const { return m_verifier; } // 0 = no password
    void setProtection(bool isProtected, std::uint16_t verifier);

  private:
    CellData& cellData(int row, int column); // created empty on first use

    QString m_name;
    std::map<std::pair<int, int>, CellData> m_cells;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    FontFormat m_standardFont;
    double m_defaultColumnWidth = 8;
    double m_defaultRowHeight = 12.75;
    bool m_protected = false;
    std::uint16_t m_verifier = 0;
};

class Workbook
{
  public:
    Workbook();
    Worksheet& WorkSheets(int index); // from 1
    const Worksheet& WorkSheets(int index) const;
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    Worksheet& addSheet(const QString& name);

    // Protects the structure and windows with `password`.
    void Protect(const QString& password);
    bool ProtectStructure() const { return m_protected; }
    std::uint16_t passwordVerifier() const { return m_verifier; }
    void setProtection(bool isProtected, std::uint16_t verifier);

  private:
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    bool m_protected = false;
    std::uint16_t m_verifier = 0;
};

class Workbooks
{
  public:
    Workbook& Add(int sheets = 1);
    Workbook& operator()(int index); // from 1
    int count() const { return static_cast<int>(m_books.size()); }
    void clear() { m_books.clear(); }

  private:
    std::vector<std::unique_ptr<Workbook>> m_books;
};

class Application
{
  public:
    Workbooks& WorkBooks() { return m_workbooks; }
    // The active worksheet's members: the first sheet of the first workbook.
    Column Columns(int column);
    Cell Cells(int row, int column);

  private:
    Worksheet& activeSheet();
    Workbooks m_workbooks;
};

// The 16-bit verifier Excel stores for a protection password (0 for the empty password).
std::uint16_t passwordVerifier(const QString& password);

} // namespace workbook
