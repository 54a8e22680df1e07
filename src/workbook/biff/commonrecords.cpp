// BOF, EOF and the protection records shared by the globals and worksheet substreams.
#include "workbook/biff/commonrecords.h"

namespace workbook::biff
{

void writeBof(RecordWriter& out, std::uint16_t substreamType)
{
    out.begin(RecordId::Bof);
    out.u16(0x0600); // BIFF8
    out.u16(substreamType);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // build year
    out.u32(0);      // file history flags
    out.u32(6);      // lowest version that can read every record
    out.end();
}

void writeEof(RecordWriter& out)
{
    out.empty(RecordId::Eof);
}

void writeWord(RecordWriter& out, RecordId id, std::uint16_t value)
{
    out.begin(id);
    out.u16(value);
    out.end();
}

void writeProtect(RecordWriter& out, bool isProtected)
{
    writeWord(out, RecordId::Protect, isProtected ? 1 : 0);
}

void writePassword(RecordWriter& out, std::uint16_t verifier)
{
    writeWord(out, RecordId::Password, verifier);
}

} // namespace workbook::biff
