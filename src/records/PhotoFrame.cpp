#include "PhotoFrame.h"

#include "Photo.h"

#include <QPixmap>

PhotoFrame::PhotoFrame(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("imgPic"));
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
