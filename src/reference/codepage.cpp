// Windows-1252 conversion through Qt's codec, with "?" for what the code page cannot hold.
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace reference
{
namespace
{

constexpr const char* kCodecName = "windows-1252";

QByteArray encodeCharacter(const QString& character)
{
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.size() != 1)
        return QByteArrayLiteral("?");
    return bytes;
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodecName);
    return decoder.decode(bytes);
}

QByteArray encodeWindows1252(const QString& text)
{
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // Rare: some character has no byte. Encode one code point at a time to place the "?".
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += encodeCharacter(text.mid(i, length));
        i += length - 1;
    }
    return bytes;
}

bool fitsWindows1252(QChar c)
{
    return c == u'?' || (!c.isSurrogate() && encodeCharacter(QString(c)) != "?");
}

} // namespace reference
