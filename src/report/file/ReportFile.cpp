#include "ReportFile.h"

#include "data/Digest.h"

#include <QtEndian>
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
} // namespace

namespace ReportFile {

QByteArray encodeBody(const ReportDocument& doc, QString* error) {
    QByteArray body;
    const int p = doc.pictureCount();
    putI32(body, p);
    putI32(body, doc.pageCount);
    for (int i = 0; i < PageTexts; ++i) {
        const QByteArray text = i < doc.pages.size() ? toGbk(doc.pages.at(i)) : QByteArray();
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
        d.pages[i] = fromGbk(text);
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
    // Inflate into at most the stated length and a little more, as the
    // writer allows, growing the buffer as data arrives so that a lying
    // header costs nothing.
    const qint64 cap = qint64(length) + length / 100 + 12;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return fail(QStringLiteral("zlib初始化失败"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData() + 4));
    zs.avail_in = uInt(file.size() - 4);
    QByteArray body;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (body.size() >= cap) {
            rc = Z_BUF_ERROR;
            break;
        }
        const qint64 grow = std::min<qint64>(cap - body.size(), std::max<qint64>(65536, body.size()));
        const qsizetype old = body.size();
        body.resize(old + grow);
        zs.next_out = reinterpret_cast<Bytef*>(body.data() + old);
        zs.avail_out = uInt(grow);
        rc = inflate(&zs, Z_NO_FLUSH);
        body.resize(old + (grow - zs.avail_out));
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_DATA_ERROR; // the stream stops short
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return fail(QString::fromLatin1(zError(rc == Z_OK ? Z_DATA_ERROR : rc)));
    return readBody(body, doc, error);
}

} // namespace ReportFile
