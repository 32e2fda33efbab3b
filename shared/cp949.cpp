#include "cp949.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <vector>

// glibc's "CP949" is the Windows table (UHC). Qt's codecs of that name are EUC-KR only and lose
// the 8822 syllables UHC adds (똠, 뷁, ...), so the conversion goes through iconv directly.
// Encoding runs through UCS-4LE: one unit per character makes it easy to step over exactly one
// character that code page 949 cannot take. Decoding looks bytes up in a table made by iconv,
// into UCS-2LE: every character of code page 949 is in the Basic Multilingual Plane. Both are
// built into glibc, where UTF-32LE and UTF-16LE are modules that every program would load.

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

    // One iconv call into a buffer of the caller's: errno of the stop, 0 when all input was taken.
    int convertRaw(char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        return iconv(m_handle, &in, &inLeft, &out, &outLeft) == size_t(-1) ? errno : 0;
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

// Reading a big file through iconv costs tens of nanoseconds a byte. Every single byte and every
// lead and trail pair is put through iconv once instead, and the answers kept in a table, so
// decoding gives exactly iconv's characters at the speed of a lookup. The pairs of a lead byte are
// looked up when text first uses that lead byte: Korean text uses a few dozen of the 126 leads, and
// asking iconv for all 32,000 pairs at once would hold up the start of every program.
class DecodeTable
{
public:
    static constexpr char16_t Lead = 0xFFFF;   // a noncharacter: this byte needs a trail byte

    DecodeTable()
    {
        m_single.fill(char16_t(ReplacementCharacter));
        Converter converter("UCS-2LE", "CP949");
        if (!converter.isValid())
            return;
        for (int lead = 0; lead < 256; ++lead) {
            const char first = char(lead);
            char16_t unit = 0;
            const int error = decodeOne(converter, &first, 1, unit);
            if (error == 0)
                m_single[size_t(lead)] = unit;
            else if (error == EINVAL)
                m_single[size_t(lead)] = Lead;   // not a character alone: a lead byte
        }
    }

    char16_t single(uchar byte) const { return m_single[byte]; }

    // The character of a lead and a trail byte; 0 when they make none. Any thread.
    char16_t pair(uchar lead, uchar trail)
    {
        if (!m_rowReady[lead].load(std::memory_order_acquire))
            makeRow(lead);
        const Row *row = m_rows[lead].get();
        return row ? (*row)[trail] : char16_t(0);
    }

private:
    static int decodeOne(Converter &converter, const char *bytes, size_t size, char16_t &unit)
    {
        char input[2] = {bytes[0], size > 1 ? bytes[1] : char(0)};
        char *in = input;
        size_t inLeft = size;
        char16_t wide[4] = {};
        char *out = reinterpret_cast<char *>(wide);
        size_t outLeft = sizeof(wide);
        const int error = converter.convertRaw(in, inLeft, out, outLeft);
        converter.reset();
        if (error != 0)
            return error;
        if (inLeft != 0 || outLeft != sizeof(wide) - 2)
            return EILSEQ;   // not one character of the basic plane: no use to the table
        unit = qFromLittleEndian(wide[0]);
        return 0;
    }

    void makeRow(uchar lead)
    {
        const std::lock_guard lock(m_making);
        if (m_rowReady[lead].load(std::memory_order_relaxed))
            return;
        Converter converter("UCS-2LE", "CP949");
        if (converter.isValid() && m_single[lead] == Lead) {
            auto row = std::make_unique<Row>();
            if (!makeRowAtOnce(converter, lead, *row)) {
                row->fill(0);
                for (int trail = 0; trail < 256; ++trail) {
                    const char pair[2] = {char(lead), char(trail)};
                    char16_t unit = 0;
                    if (decodeOne(converter, pair, 2, unit) == 0 && unit != Lead)
                        (*row)[size_t(trail)] = unit;
                }
            }
            m_rows[lead] = std::move(row);
        }
        m_rowReady[lead].store(true, std::memory_order_release);
    }

    // All 256 pairs of a lead byte through iconv in a few calls rather than one call each (the
    // settings record alone uses a few dozen rows at start): iconv converts pair after pair and
    // stops only at one that is no character, which stays 0 and is stepped over. False, with
    // the row unchanged, when iconv does anything but one unit per pair.
    using Row = std::array<char16_t, 256>;   // by trail byte; 0: not a character

    bool makeRowAtOnce(Converter &converter, uchar lead, Row &row)
    {
        std::array<char, 512> input{};
        for (int trail = 0; trail < 256; ++trail) {
            input[size_t(2 * trail)] = char(lead);
            input[size_t(2 * trail + 1)] = char(trail);
        }
        int trail = 0;
        while (trail < 256) {
            char *in = input.data() + 2 * trail;
            size_t inLeft = size_t(2 * (256 - trail));
            std::array<char16_t, 256> out{};
            char *outPtr = reinterpret_cast<char *>(out.data());
            size_t outLeft = sizeof(out);
            const int error = converter.convertRaw(in, inLeft, outPtr, outLeft);
            converter.reset();
            const qsizetype used = in - (input.data() + 2 * trail);
            const qsizetype made = qsizetype(sizeof(out) - outLeft);
            if (used % 2 != 0 || made != used)
                return false;
            for (qsizetype k = 0; k < used / 2; ++k) {
                const char16_t unit = qFromLittleEndian(out[size_t(k)]);
                if (unit == Lead)
                    return false;
                row[size_t(trail + k)] = unit;
            }
            trail += int(used / 2);
            if (error == 0)
                break;
            if (error != EILSEQ && error != EINVAL)
                return false;
            ++trail;   // this pair is no character
        }
        return true;
    }

    std::array<char16_t, 256> m_single{};
    std::array<std::unique_ptr<Row>, 256> m_rows;   // made when text first uses the lead byte
    std::array<std::atomic<bool>, 256> m_rowReady{};
    std::mutex m_making;
};

// Nearly every character of a message is ASCII or a Hangul syllable. Syllables are put through
// iconv in blocks of 256 the first time a text uses one, and their two bytes kept, so a log entry
// is encoded by lookup; anything else goes through iconv as before.
class HangulEncodeTable
{
public:
    static constexpr char32_t First = 0xAC00;
    static constexpr char32_t Last = 0xD7A3;

    // The two bytes of syllable c (First ≤ c ≤ Last); false when iconv could not give them.
    bool bytes(char32_t c, char out[2])
    {
        const size_t index = size_t(c - First);
        const size_t block = index / BlockSize;
        if (!m_ready[block].load(std::memory_order_acquire))
            make(block);
        if (!m_usable[block])
            return false;
        out[0] = m_bytes[index * 2];
        out[1] = m_bytes[index * 2 + 1];
        return true;
    }

private:
    static constexpr size_t Count = Last - First + 1;
    static constexpr size_t BlockSize = 256;
    static constexpr size_t Blocks = (Count + BlockSize - 1) / BlockSize;

    void make(size_t block)
    {
        const std::lock_guard lock(m_making);
        if (m_ready[block].load(std::memory_order_relaxed))
            return;
        const size_t begin = block * BlockSize;
        const size_t end = qMin(Count, begin + BlockSize);
        std::vector<char32_t> units;
        for (size_t i = begin; i < end; ++i)
            units.push_back(qToLittleEndian(char32_t(First + i)));
        Converter converter("CP949", "UCS-4LE");
        QByteArray out;
        char *in = reinterpret_cast<char *>(units.data());
        size_t inLeft = units.size() * sizeof(char32_t);
        // Every syllable is two bytes in code page 949; a table that says otherwise is not used.
        m_usable[block] = converter.isValid() && converter.convert(in, inLeft, out) == 0
                          && out.size() == qsizetype(2 * (end - begin));
        if (m_usable[block])
            std::copy(out.cbegin(), out.cend(), m_bytes.begin() + qsizetype(begin * 2));
        m_ready[block].store(true, std::memory_order_release);
    }

    std::array<char, 2 * Count> m_bytes{};
    std::array<bool, Blocks> m_usable{};
    std::array<std::atomic<bool>, Blocks> m_ready{};
    std::mutex m_making;
};

// ASCII and syllables only, by lookup; false (out unspecified) when the text has anything else.
bool encodeCommon(QStringView text, QByteArray &out)
{
    static HangulEncodeTable table;
    out.resize(text.size() * 2);
    char *p = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u >= HangulEncodeTable::First && u <= HangulEncodeTable::Last && table.bytes(u, p)) {
            p += 2;
        } else {
            return false;
        }
    }
    out.resize(p - out.data());
    return true;
}

// One encoder per thread, made at first use: opening one costs more than most conversions (every
// event log entry goes through here), and a converter is not thread-safe.
Converter &encoder()
{
    thread_local Converter converter("CP949", "UCS-4LE");
    converter.reset();
    return converter;
}

} // namespace

QByteArray toCp949(QStringView text)
{
    QByteArray out;
    if (text.isEmpty() || encodeCommon(text, out))
        return out;
    out.clear();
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
    // Bytes are taken one at a time or as a lead and a trail byte. What cannot be read becomes
    // one U+FFFD and only one byte is dropped: after a bad lead byte the next may well be ASCII.
    static DecodeTable table;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {   // ASCII, most of a tagged file
            *out++ = char16_t(*p++);
            continue;
        }
        const char16_t single = table.single(*p);
        if (single != DecodeTable::Lead) {
            *out++ = single;
            ++p;
            continue;
        }
        const char16_t pair = p + 1 < end ? table.pair(p[0], p[1]) : char16_t(0);
        if (pair != 0) {
            *out++ = pair;
            p += 2;
        } else {
            *out++ = char16_t(ReplacementCharacter);
            ++p;
        }
    }
    text.truncate(out - reinterpret_cast<const char16_t *>(text.constData()));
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
