// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small named-picture registry: a default factory that answers from its own store and then
// from its sub-factories, and fromMimeSource() to get a pixmap by name. Used from the GUI
// thread only.
#include <QImage>
#include <QPixmap>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// What a factory hands out for a name.
class MimeSource {
public:
    explicit MimeSource(QImage image) : image_(std::move(image)) {}
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

class MimeSourceFactory {
public:
    MimeSourceFactory() = default;
    virtual ~MimeSourceFactory();
    MimeSourceFactory(const MimeSourceFactory&) = delete;
    MimeSourceFactory& operator=(const MimeSourceFactory&) = delete;

    // The process-wide factory that fromMimeSource() asks by default.
    static MimeSourceFactory* defaultFactory();

    // The source stored under name, else the first answer of the sub-factories in the order
    // they were added; null when nobody knows the name. The pointer stays valid until the
    // entry is replaced or its factory is destroyed.
    virtual const MimeSource* data(const QString& name) const;

    // Stores a picture under name, replacing what was there; a null picture removes the entry.
    virtual void setImage(const QString& name, const QImage& image);

    // Sub-factories are not owned. Adding one that is already there, or the factory itself,
    // does nothing; removing one that is not there does nothing.
    void addFactory(MimeSourceFactory* factory);
    void removeFactory(MimeSourceFactory* factory);
    const std::vector<MimeSourceFactory*>& factories() const { return factories_; }

private:
    std::map<QString, std::unique_ptr<MimeSource>> store_;
    std::vector<MimeSourceFactory*> factories_;
};

// The picture registered under name as a pixmap (the default factory when none is given), or
// a null pixmap when the name is unknown. Needs a QGuiApplication.
QPixmap fromMimeSource(const QString& name, const MimeSourceFactory* factory = nullptr);
