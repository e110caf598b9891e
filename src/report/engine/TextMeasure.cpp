#include "TextMeasure.h"

#include "ui/AppSetup.h"

#include <QImage>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
// A small image at 1440 dots per inch: one device pixel per twip. Fonts are
// sized in pixels, so its resolution only matters for font engines that ask.
const QPaintDevice* measureDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dpm = int(std::lround(1440.0 / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}
} // namespace

QFont TextMeasure::fontFor(const FontSpec& spec, double sizeOverride) {
    registerChineseFonts();
    QFont f(spec.name.isEmpty() ? QStringLiteral("宋体") : spec.name);
    const double pt = sizeOverride > 0 ? sizeOverride : spec.size;
    // Sizes beyond what a font engine draws are held at its limit.
    f.setPixelSize(int(std::clamp(std::isfinite(pt) ? std::round(pt * 20.0) : 1.0, 1.0, 32000.0)));
    f.setBold(spec.bold);
    if (!spec.bold && spec.weight > 0 && spec.weight != 400)
        f.setWeight(QFont::Weight(std::clamp(spec.weight, 1, 1000)));
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

void TextMeasure::setFont(const FontSpec& spec) {
    if (m_metrics && spec == m_spec) return;
    m_spec = spec;
    m_metrics.reset();
}

// Blocks of 256 characters, each made when a character of it is first met;
// NaN where a character is not measured yet.
struct TextMeasure::Advances {
    using Block = std::array<double, 256>;
    std::array<std::unique_ptr<Block>, 256> blocks;
};

void TextMeasure::ensure() const {
    if (m_metrics) return;
    // Font engines are costly to look up; reports switch among a handful of fonts.
    struct Entry {
        FontSpec spec;
        QFontMetricsF metrics;
        int em;
        std::shared_ptr<Advances> advances;
    };
    static std::vector<Entry> cache;
    auto* self = const_cast<TextMeasure*>(this);
    for (const Entry& e : cache)
        if (e.spec == m_spec) {
            self->m_metrics.emplace(e.metrics);
            self->m_em = e.em;
            self->m_advances = e.advances;
            return;
        }
    const QFont f = fontFor(m_spec);
    if (cache.size() > 64) cache.erase(cache.begin());
    cache.push_back({m_spec, QFontMetricsF(f, measureDevice()), f.pixelSize(),
                     std::make_shared<Advances>()});
    self->m_metrics.emplace(cache.back().metrics);
    self->m_em = f.pixelSize();
    self->m_advances = cache.back().advances;
}

namespace {
// Characters whose run width is the sum of their own advances: Latin without
// combining marks, CJK ideographs, kana, hangul and full-width forms (the
// fonts are used without kerning).
bool simpleChar(char16_t c) {
    return (c >= 0x20 && c < 0x0300) || (c >= 0x2000 && c < 0x2070) || (c >= 0x2E80 && c < 0xD800) ||
           (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0);
}
} // namespace

double TextMeasure::advance(char16_t c) const {
    std::unique_ptr<Advances::Block>& block = m_advances->blocks[c >> 8];
    if (!block) {
        block = std::make_unique<Advances::Block>();
        block->fill(std::numeric_limits<double>::quiet_NaN());
    }
    double& a = (*block)[c & 0xff];
    if (std::isnan(a)) a = m_metrics->horizontalAdvance(QChar(c));
    return a;
}

bool TextMeasure::simple(QStringView text) {
    for (QChar c : text)
        if (!simpleChar(c.unicode())) return false;
    return true;
}

double TextMeasure::width(QStringView text) const {
    ensure();
    if (text.isEmpty()) return 0;
    if (simple(text)) {
        double w = 0;
        for (QChar c : text)
            w += advance(c.unicode());
        return w;
    }
    return m_metrics->horizontalAdvance(text.toString());
}

double TextMeasure::height(QStringView text) const {
    ensure();
    const qsizetype lines = text.count(QLatin1Char('\r')) + 1;
    return m_em * double(lines);
}

qsizetype TextMeasure::fitEnd(QStringView text, qsizetype from, qsizetype minEnd, double limit) const {
    const qsizetype n = text.size();
    ensure();
    if (simple(text.mid(from))) {
        // Running sum of the advances: each character is looked at once.
        double w = 0;
        qsizetype end = from;
        while (end < n) {
            const double next = w + advance(text.at(end).unicode());
            if (end >= minEnd && next > limit) break;
            w = next;
            ++end;
        }
        return std::max(end, minEnd);
    }
    auto fits = [&](qsizetype end) { return width(text.mid(from, end - from)) <= limit; };
    if (minEnd >= n) return n;
    if (!fits(minEnd)) return minEnd;
    // Gallop to a prefix that no longer fits, then search between.
    qsizetype lo = minEnd; // fits
    qsizetype step = 1;
    qsizetype hi = -1; // first known not to fit
    while (true) {
        const qsizetype probe = std::min(n, lo + step);
        if (probe == lo) break;
        if (fits(probe)) {
            lo = probe;
            if (probe == n) return n;
            step *= 2;
        } else {
            hi = probe;
            break;
        }
    }
    if (hi < 0) return lo;
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}
