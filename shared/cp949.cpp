#include "cp949.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>
#include <vector>

// glibc's "CP949" is the Windows table (UHC). Qt's codecs of that name are EUC-KR only and lose
// the 8822 syllables UHC adds (똠, 뷁, ...), so the conversion goes through iconv directly.
// Both directions run through UTF-32LE: one unit per character makes it easy to step over
// exactly one character that the other side cannot take.

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_handle(iconv_open(to, from))
    {
        Q_ASSERT_X(m_handle != invalid(), "cp949", "iconv lacks the CP949 table");
    }
    ~Converter()
    {
        if (m_handle != invalid())
            iconv_close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isValid() const { return m_handle != invalid(); }

    // Back to the initial shift state, as a fresh converter.
    void reset() { iconv(m_handle, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as it can; stops at the first character it cannot convert and leaves
    // in and inLeft pointing at it. Returns errno of the stop, 0 when all input was taken.
    int convert(char *&in, size_t &inLeft, QByteArray &out)
    {
        while (inLeft > 0) {
            const qsizetype used = out.size();
            const qsizetype room = qMax<qsizetype>(16, qsizetype(inLeft) * 4);
            out.resize(used + room);
            char *outPtr = out.data() + used;
            size_t outLeft = size_t(room);
            const size_t result = iconv(m_handle, &in, &inLeft, &outPtr, &outLeft);
            const int error = result == size_t(-1) ? errno : 0;
            out.resize(out.size() - qsizetype(outLeft));
            if (error != 0 && error != E2BIG)
                return error;
        }
        return 0;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_handle;
};

std::vector<char32_t> toUtf32Le(QStringView text)
{
    std::vector<char32_t> units;
    units.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            code = ReplacementCharacter;   // a lone half is no character; it becomes one '?'
        }
        units.push_back(qToLittleEndian(code));
    }
    return units;
}

// One converter per direction and thread, made at first use: opening one costs more than most
// conversions (every event log entry goes through here), and a converter is not thread-safe.
Converter &encoder()
{
    thread_local Converter converter("CP949", "UTF-32LE");
    converter.reset();
    return converter;
}

Converter &decoder()
{
    thread_local Converter converter("UTF-32LE", "CP949");
    converter.reset();
    return converter;
}

} // namespace

QByteArray toCp949(QStringView text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    Converter &converter = encoder();
    std::vector<char32_t> units = toUtf32Le(text);
    if (!converter.isValid())
        return QByteArray(qsizetype(units.size()), '?');

    out.reserve(text.size() * 2);
    char *in = reinterpret_cast<char *>(units.data());
    size_t inLeft = units.size() * sizeof(char32_t);
    while (converter.convert(in, inLeft, out) != 0) {
        out.append('?');
        const size_t step = qMin(inLeft, sizeof(char32_t));
        in += step;
        inLeft -= step;
    }
    return out;
}

QString fromCp949(QByteArrayView bytes)
{
    QString text;
    if (bytes.isEmpty())
        return text;
    Converter &converter = decoder();
    if (!converter.isValid())
        return QString(bytes.size(), QChar(ReplacementCharacter));

    QByteArray wide;
    wide.reserve(bytes.size() * 4);
    QByteArray input = bytes.toByteArray();   // iconv wants a mutable pointer
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    while (converter.convert(in, inLeft, wide) != 0) {
        // Drop one byte only: after a bad lead byte the next byte may well be plain ASCII.
        const char32_t replacement = qToLittleEndian(ReplacementCharacter);
        wide.append(reinterpret_cast<const char *>(&replacement), sizeof replacement);
        ++in;
        --inLeft;
    }

    text.reserve(wide.size() / 4);
    const char *data = wide.constData();
    for (qsizetype i = 0; i + 4 <= wide.size(); i += 4) {
        const char32_t code = qFromLittleEndian<char32_t>(data + i);
        if (QChar::requiresSurrogates(code)) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
    }
    return text;
}

QByteArray cutCp949(QByteArrayView bytes, qsizetype width)
{
    if (width >= bytes.size())
        return bytes.toByteArray();
    qsizetype end = 0;
    while (end < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[end]);
        const qsizetype length = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (end + length > width)
            break;
        end += length;
    }
    return bytes.first(end).toByteArray();
}
