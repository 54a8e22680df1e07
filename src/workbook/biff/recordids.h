// Record identifiers of the BIFF8 workbook stream that the reader and the writer use.
#pragma once

#include <cstdint>

namespace workbook::biff
{

enum class RecordId : std::uint16_t {
    Formula = 0x0006,          // FORMULA: cell formula with its cached result
    Eof = 0x000A,              // EOF: end of a substream
    CalcCount = 0x000C,        // CALCCOUNT
    CalcMode = 0x000D,         // CALCMODE
    Precision = 0x000E,        // PRECISION
    RefMode = 0x000F,          // REFMODE
    Delta = 0x0010,            // DELTA
    Iteration = 0x0011,        // ITERATION
    Protect = 0x0012,          // PROTECT: sheet contents or workbook structure protected
    Password = 0x0013,         // PASSWORD: 16-bit verifier of the protection password
    Header = 0x0014,           // HEADER
    Footer = 0x0015,           // FOOTER
    Name = 0x0018,             // NAME (defined name)
    WindowProtect = 0x0019,    // WINDOWPROTECT
    DateMode = 0x0022,         // DATEMODE
    LeftMargin = 0x0026,       // LEFTMARGIN
    RightMargin = 0x0027,      // RIGHTMARGIN
    TopMargin = 0x0028,        // TOPMARGIN
    BottomMargin = 0x0029,     // BOTTOMMARGIN
    PrintHeaders = 0x002A,     // PRINTHEADERS
    PrintGridLines = 0x002B,   // PRINTGRIDLINES
    FilePass = 0x002F,         // FILEPASS: the stream is encrypted
    Font = 0x0031,             // FONT
    Continue = 0x003C,         // CONTINUE: more data of the previous record
    Window1 = 0x003D,          // WINDOW1
    Backup = 0x0040,           // BACKUP
    CodePage = 0x0042,         // CODEPAGE
    DefColWidth = 0x0055,      // DEFCOLWIDTH
    FileSharing = 0x005B,      // FILESHARING
    WriteAccess = 0x005C,      // WRITEACCESS
    SaveRecalc = 0x005F,       // SAVERECALC
    ObjProtect = 0x0063,       // OBJPROTECT
    ColInfo = 0x007D,          // COLINFO
    Guts = 0x0080,             // GUTS
    WsBool = 0x0081,           // WSBOOL
    GridSet = 0x0082,          // GRIDSET
    HCenter = 0x0083,          // HCENTER
    VCenter = 0x0084,          // VCENTER
    BoundSheet = 0x0085,       // BOUNDSHEET: a sheet's name, type and offset
    WriteProt = 0x0086,        // WRITEPROT
    Country = 0x008C,          // COUNTRY
    HideObj = 0x008D,          // HIDEOBJ
    Palette = 0x0092,          // PALETTE: colours replacing the default palette
    StandardWidth = 0x0099,    // STANDARDWIDTH: default column width, 1/256 of a character
    FnGroupCount = 0x009C,     // FNGROUPCOUNT
    Setup = 0x00A1,            // SETUP: page setup
    MulRk = 0x00BD,            // MULRK: several RK numbers in one row
    MulBlank = 0x00BE,         // MULBLANK: several formatted empty cells in one row
    Mms = 0x00C1,              // MMS
    BookBool = 0x00DA,         // BOOKBOOL
    ScenProtect = 0x00DD,      // SCENPROTECT
    Xf = 0x00E0,               // XF: cell or style format
    MergedCells = 0x00E5,      // MERGEDCELLS: ranges of cells shown as one
    InterfaceHdr = 0x00E1,     // INTERFACEHDR
    InterfaceEnd = 0x00E2,     // INTERFACEEND
    Sst = 0x00FC,              // SST: shared-string table
    LabelSst = 0x00FD,         // LABELSST: text cell pointing into the SST
    ExtSst = 0x00FF,           // EXTSST
    RrdHead = 0x0138,          // RRDHEAD
    TabId = 0x013D,            // TABID
    UsesElfs = 0x0160,         // USESELFS
    Dsf = 0x0161,              // DSF
    Prot4Rev = 0x01AF,         // PROT4REV
    RefreshAll = 0x01B7,       // REFRESHALL
    Prot4RevPass = 0x01BC,     // PROT4REVPASS
    UsrExcl = 0x0194,          // USREXCL
    FileLock = 0x0195,         // FILELOCK
    RrdInfo = 0x0196,          // RRDINFO
    Dimensions = 0x0200,       // DIMENSIONS
    Blank = 0x0201,            // BLANK: formatted empty cell
    Number = 0x0203,           // NUMBER: IEEE double cell
    Label = 0x0204,            // LABEL: text cell with inline string
    BoolErr = 0x0205,          // BOOLERR: truth value or error cell
    String = 0x0207,           // STRING: string result of the preceding FORMULA
    Row = 0x0208,              // ROW
    Table = 0x0236,            // TABLE (data table formula)
    Window2 = 0x023E,          // WINDOW2
    Rk = 0x027E,               // RK: compressed number cell
    Style = 0x0293,            // STYLE
    Format = 0x041E,           // FORMAT: number format string
    ShrFmla = 0x04BC,          // SHRFMLA: shared formula
    Array = 0x0221,            // ARRAY formula
    RString = 0x00D6,          // RSTRING: rich text cell (older writers)
    DefaultRowHeight = 0x0225, // DEFAULTROWHEIGHT
    Bof = 0x0809,              // BOF: start of a substream
};

// Largest body of one record; longer data continues in CONTINUE records.
inline constexpr std::uint16_t kMaxRecordBody = 8224;

} // namespace workbook::biff
