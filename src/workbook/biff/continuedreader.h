// Reading data that goes on over CONTINUE records: the shared-string table, long string results.
#pragma once

#include "workbook/biff/recordreader.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace workbook::biff
{

// Reads across the bodies of a record and its CONTINUE records as one sequence of bytes, except
// that characters of a string split between two bodies resume after a flag byte giving the encoding
// of the rest. A read past the last body raises WorkbookError.
class ContinuedReader
{
  public:
    explicit ContinuedReader(std::vector<RecordBody> fragments);

    // True when every byte of every fragment has been read.
    bool atEnd() const;
    // Bytes not read yet in all fragments together.
    std::size_t bytesLeft() const;

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    // Skips data without characters (formatting runs, phonetic blocks): no flag bytes.
    void skip(std::uint64_t bytes);

    // `count` characters, one byte each (the low byte of the code unit) or UTF-16LE when `wide`.
    QString characters(std::size_t count, bool wide);
    // XLUnicodeString: 16-bit length, flags, characters.
    QString unicodeString();
    // XLUnicodeRichExtendedString (a shared string): like unicodeString, plus formatting runs and a
    // phonetic block, which are skipped.
    QString richExtendedString();

  private:
    [[noreturn]] void truncated() const;
    void advanceFragment();

    std::vector<RecordBody> m_fragments;
    std::size_t m_fragment = 0;
    std::size_t m_offset = 0; // inside the current fragment
    std::size_t m_bytesLeft = 0;
};

} // namespace workbook::biff
