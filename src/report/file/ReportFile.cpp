#include "ReportFile.h"

#include "data/Digest.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <zlib.h>

namespace {
constexpr int PageTexts = ReportDocument::MaxPage + 1;
// The largest body a reader accepts: 2001 full page texts and many pictures.
constexpr qint64 MaxBody = qint64(512) * 1024 * 1024;

void putU16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void putI32(QByteArray& out, qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}
    bool u16(quint16& v) {
        if (m_data.size() - m_pos < 2) return false;
        v = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return true;
    }
    bool i32(qint32& v) {
        if (m_data.size() - m_pos < 4) return false;
        v = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool bytes(qint64 n, QByteArray& out) {
        if (n < 0 || m_data.size() - m_pos < n) return false;
        out = m_data.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    qint64 left() const { return m_data.size() - m_pos; }

private:
    const QByteArray& m_data;
    qint64 m_pos = 0;
};

// Follows the structure of a body as it streams out of zlib, keeping nothing
// but the position: it learns the size the body really has before anything of
// that size is allocated. Counts and lengths are checked against the length
// the file declares; no page text holds a NUL byte (the writer never writes
// one); nothing may follow the last picture.
class BodyWalker {
public:
    explicit BodyWalker(qint64 declared) : m_declared(declared) {}

    bool feed(const char* data, qint64 n, QString* why) {
        while (n > 0) {
            if (m_state == State::Done) return fail(why, QStringLiteral("报表数据之后还有多余的内容"));
            if (m_skip > 0) {
                const qint64 k = std::min(m_skip, n);
                if (m_state == State::PageText && memchr(data, 0, size_t(k)))
                    return fail(why, QStringLiteral("页面内容无效"));
                m_skip -= k;
                data += k;
                n -= k;
                m_size += k;
                if (m_skip == 0 && !next(why)) return false;
                continue;
            }
            m_field.append(*data++);
            --n;
            ++m_size;
            if (m_field.size() == m_need && !onField(why)) return false;
        }
        return true;
    }
    bool complete() const { return m_state == State::Done; }
    qint64 size() const { return m_size; }

private:
    enum class State { Header, PageLength, PageText, PictureKind, PictureHeader, PictureBytes, Done };

    static bool fail(QString* why, const QString& text) {
        if (why) *why = text;
        return false;
    }
    void expect(State state, int bytes) {
        m_state = state;
        m_need = bytes;
        m_field.clear();
    }
    // After a page text or a picture's bytes.
    bool next(QString* why) {
        if (m_state == State::PageText) {
            if (++m_page < PageTexts) {
                expect(State::PageLength, 2);
            } else if (m_pictures > 0) {
                expect(State::PictureKind, 2);
            } else {
                m_state = State::Done;
            }
            return true;
        }
        return nextPicture(why);
    }
    bool nextPicture(QString*) {
        if (++m_picture > m_pictures) {
            m_state = State::Done;
        } else {
            expect(State::PictureKind, 2);
        }
        return true;
    }
    bool onField(QString* why) {
        const char* f = m_field.constData();
        switch (m_state) {
        case State::Header: {
            m_pictures = qFromLittleEndian<qint32>(f);
            const qint32 pages = qFromLittleEndian<qint32>(f + 4);
            if (m_pictures < 0 || pages < 0 || pages > ReportDocument::MaxPage)
                return fail(why, QStringLiteral("页数或图片数无效"));
            // Every page text takes two bytes at least, every picture record two.
            if (8 + 2 * qint64(PageTexts) + 2 * (qint64(m_pictures) + (m_pictures > 0)) > m_declared)
                return fail(why, QStringLiteral("页数或图片数超出文件的内容"));
            expect(State::PageLength, 2);
            return true;
        }
        case State::PageLength: {
            const quint16 len = qFromLittleEndian<quint16>(f);
            if (m_size + len > m_declared) return fail(why, QStringLiteral("页面内容超出文件的内容"));
            m_state = State::PageText;
            m_field.clear();
            m_skip = len;
            return len > 0 || next(why);
        }
        case State::PictureKind: {
            const quint16 dims = qFromLittleEndian<quint16>(f);
            if (dims == 0) return nextPicture(why);
            if (dims != 1) return fail(why, QStringLiteral("图片数据格式无效"));
            expect(State::PictureHeader, 8);
            return true;
        }
        case State::PictureHeader: {
            const qint32 count = qFromLittleEndian<qint32>(f);
            if (count < 0 || m_size + count > m_declared)
                return fail(why, QStringLiteral("图片数据超出文件的内容"));
            m_state = State::PictureBytes;
            m_field.clear();
            m_skip = count;
            return count > 0 || nextPicture(why);
        }
        default:
            return fail(why, QStringLiteral("文件内容无效"));
        }
    }

    qint64 m_declared;
    qint64 m_size = 0;
    State m_state = State::Header;
    int m_need = 8;
    QByteArray m_field;
    qint64 m_skip = 0;
    int m_page = 0;
    qint32 m_pictures = 0, m_picture = 0;
};

// Inflates the stream after the four-byte length, handing each piece to the
// sink; false with zlib's reason when the stream is broken or the sink stops.
bool inflateStream(const QByteArray& file, const std::function<bool(const char*, qint64)>& sink,
                   QString* why) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        if (why) *why = QStringLiteral("zlib初始化失败");
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData() + 4));
    zs.avail_in = uInt(file.size() - 4);
    char chunk[65536];
    int rc = Z_OK;
    bool stopped = false;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = qint64(sizeof chunk - zs.avail_out);
        if ((rc == Z_OK || rc == Z_STREAM_END) && got > 0 && !sink(chunk, got)) {
            stopped = true;
            break;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_DATA_ERROR; // the stream stops short
    }
    inflateEnd(&zs);
    if (stopped) return false;
    if (rc != Z_STREAM_END) {
        if (why) *why = QString::fromLatin1(zError(rc == Z_OK ? Z_DATA_ERROR : rc));
        return false;
    }
    return true;
}
} // namespace

namespace ReportFile {

QByteArray encodeBody(const ReportDocument& doc, QString* error) {
    QByteArray body;
    const int p = doc.pictureCount();
    putI32(body, p);
    putI32(body, doc.pageCount);
    for (int i = 0; i < PageTexts; ++i) {
        const QByteArray text = toGbk(doc.page(i));
        if (text.size() > 0xffff) {
            if (error) *error = QStringLiteral("第%1页的内容超过65535字节,不能保存为报表文件").arg(i);
            return {};
        }
        putU16(body, quint16(text.size()));
        body.append(text);
    }
    if (p > 0) {
        putU16(body, 0); // slot 0
        for (int i = 1; i <= p; ++i) {
            const QByteArray& pic = doc.pictures.at(i);
            putU16(body, 1);
            putI32(body, qint32(pic.size()));
            putI32(body, 0);
            body.append(pic);
        }
    }
    return body;
}

QByteArray pack(const QByteArray& body) {
    uLongf destLen = compressBound(uLong(body.size()));
    QByteArray out(qsizetype(4 + destLen), Qt::Uninitialized);
    qToLittleEndian(qint32(body.size()), out.data());
    if (compress(reinterpret_cast<Bytef*>(out.data() + 4), &destLen,
                 reinterpret_cast<const Bytef*>(body.constData()), uLong(body.size())) != Z_OK)
        return {};
    out.resize(qsizetype(4 + destLen));
    return out;
}

bool readBody(const QByteArray& body, ReportDocument& doc, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    Reader r(body);
    qint32 p = 0, n = 0;
    if (!r.i32(p) || !r.i32(n)) return fail(QStringLiteral("文件内容不完整"));
    if (p < 0 || n < 0 || n > ReportDocument::MaxPage) return fail(QStringLiteral("页数或图片数无效"));
    ReportDocument d;
    d.pageCount = n;
    for (int i = 0; i < PageTexts; ++i) {
        quint16 len = 0;
        QByteArray text;
        if (!r.u16(len) || !r.bytes(len, text)) return fail(QStringLiteral("页面内容不完整"));
        const QString page = fromGbk(text);
        // Values no page can draw (a size no font takes, coordinates that
        // are not numbers or lie light-years away) are refused here, so that
        // the preview, printing and the PDF never meet them.
        QString why;
        if (!ReportCommands::drawable(page, &why)) return fail(QStringLiteral("第%1页：").arg(i) + why);
        d.setPage(i, page);
    }
    if (p > 0) {
        // Every record takes at least two bytes.
        if (qint64(p) + 1 > r.left() / 2) return fail(QStringLiteral("图片数据不完整"));
        for (int i = 0; i <= p; ++i) {
            quint16 dims = 0;
            if (!r.u16(dims)) return fail(QStringLiteral("图片数据不完整"));
            if (dims == 0) {
                if (i > 0) d.pictures.append(QByteArray());
                continue;
            }
            if (dims != 1) return fail(QStringLiteral("图片数据格式无效"));
            qint32 count = 0, lower = 0;
            QByteArray bytes;
            if (!r.i32(count) || !r.i32(lower) || count < 0 || !r.bytes(count, bytes))
                return fail(QStringLiteral("图片数据不完整"));
            if (i == 0) continue;
            d.pictures.append(bytes);
        }
    }
    doc = std::move(d);
    return true;
}

bool read(const QByteArray& file, ReportDocument& doc, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (file.size() < 4) return fail(QStringLiteral("文件太短"));
    const qint32 length = qFromLittleEndian<qint32>(file.constData());
    if (length < 8 || length > MaxBody) return fail(QStringLiteral("文件头中的长度无效"));
    // First the structure is followed without keeping the data, so that a
    // file whose counts or lengths lie, or whose stream inflates to far more
    // than a report holds, is refused before anything large is allocated.
    BodyWalker walker(length);
    QString why;
    if (!inflateStream(
            file, [&](const char* d, qint64 n) { return walker.feed(d, n, &why); }, &why))
        return fail(why);
    if (!walker.complete() || walker.size() != length)
        return fail(QStringLiteral("文件内容与文件头中的长度不符"));
    // Then the body of exactly that size.
    QByteArray body;
    body.reserve(length);
    if (!inflateStream(
            file,
            [&](const char* d, qint64 n) {
                body.append(d, qsizetype(n));
                return body.size() <= length;
            },
            &why))
        return fail(why);
    return readBody(body, doc, error);
}

} // namespace ReportFile
