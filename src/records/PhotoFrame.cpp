/*
 * Shows a record's photo and carries the path of its file along in the Tag property. Loading,
 * choosing and showing a stored photo all end in setPicture(), which sets image and path together.
 * showStored() also remembers the stored text, and StoredPhotoCopy uses path() and setPicture() to
 * give the frame its chosen path back when a save is not kept.
 */
#include "PhotoFrame.h"

#include "Photo.h"
#include "data/PhotoPath.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

PhotoFrame::PhotoFrame(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("imgPic"));
    // The picture's 133 × 165 pixels plus one pixel of box frame on each side make 135 × 167.
    setFixedSize(Photo::Width + 2, Photo::Height + 2);
    setFrameShape(QFrame::Box);
    setScaledContents(true);
    setProperty("Tag", QString());
}

QString PhotoFrame::path() const {
    return property("Tag").toString();
}

bool PhotoFrame::loadFile(const QString& path) {
    const QImage picture = Photo::load(path);
    if (picture.isNull()) return false;
    setPicture(picture, path);
    return true;
}

void PhotoFrame::showStored(const QString& stored) {
    const QString text = stored.trimmed();
    const QString file = PhotoPath::resolve(text);
    const QImage picture = file.isEmpty() ? QImage() : Photo::load(file);
    setPicture(picture, text);
    // The trimmed text is kept, not the resolved file, so isStoredUnchanged() turns false once
    // another path is set.
    m_stored = text;
}

void PhotoFrame::setPicture(const QImage& picture, const QString& path) {
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
    setProperty("Tag", path);
}

void PhotoFrame::clearPhoto() {
    m_picture = QImage();
    clear();
    setProperty("Tag", QString());
}

void PhotoFrame::chooseFile() {
    const QString file =
        Msg::openFile(window(), QStringLiteral("请选择一张图片"), QString(), pictureFileFilter());
    if (file.isEmpty()) return;
    if (!loadFile(QDir::cleanPath(file))) Msg::error(window(), QStringLiteral("无法读取所选的图片文件！"));
}

StoredPhotoCopy::StoredPhotoCopy(PhotoFrame* frame, QString chosen, QString stored)
    : m_frame(frame), m_chosen(std::move(chosen)), m_stored(std::move(stored)) {}

StoredPhotoCopy::~StoredPhotoCopy() {
    if (m_kept || m_stored.isEmpty() || m_stored == m_chosen) return;
    QFile::remove(m_stored);
    // A frame that shows another file by now keeps its own path.
    if (m_frame && m_frame->path() == m_stored) m_frame->setPicture(m_frame->picture(), m_chosen);
}
