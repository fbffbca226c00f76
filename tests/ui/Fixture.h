// SPDX-License-Identifier: GPL-3.0-or-later
// A working directory for the interface tests: VX_project/, res/ and images/ in a temporary
// folder made current for the fixture's lifetime (the program's paths are relative to it), and
// an empty folder for the window's settings.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "analysis/rundir/RunFiles.h"
#include "ui/base/CorePath.h"

class Fixture {
public:
    Fixture()
    {
        previous_ = QDir::currentPath();
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("VX_project"));
        root.mkpath(QStringLiteral("res"));
        root.mkpath(QStringLiteral("images"));
        QFile::copy(QStringLiteral(GRANIVA_SOURCE_DIR "/images/fleche.png"),
                    root.filePath(QStringLiteral("images/fleche.png")));
        QDir::setCurrent(dir_.path());
        // The window's settings come from here, never from the user's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
    }
    ~Fixture() { QDir::setCurrent(previous_); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }

    static void writeText(const QString& relative, const QByteArray& bytes)
    {
        QFile f(relative);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    static QByteArray readText(const QString& relative)
    {
        QFile f(relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A colour picture of bright square grains on a darker ground; `grains` squares of side
    // `side`, spaced so none touch.
    static void writeGrains(const QString& relative, int w, int h, int grains, int side,
                            std::uint32_t ground = 0x303030, std::uint32_t grain = 0xE0D0C0)
    {
        ImgCouleur img(static_cast<unsigned>(w), static_cast<unsigned>(h));
        for (std::size_t i = 0; i < img.pixelCount(); ++i)
            img.data[i] = ground;
        int placed = 0;
        for (int y = 20; y + side + 20 <= h && placed < grains; y += side * 3)
            for (int x = 20; x + side + 20 <= w && placed < grains; x += side * 3, ++placed)
                for (int dy = 0; dy < side; ++dy)
                    for (int dx = 0; dx < side; ++dx)
                        img.data[static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(w) +
                                 static_cast<std::size_t>(x + dx)] = grain;
        img.savePPM(corePath(relative).c_str());
    }

    static void writeGrey(const QString& relative, int w, int h, unsigned char level)
    {
        GreyImage img(static_cast<unsigned>(w), static_cast<unsigned>(h), level);
        img.save(QFile::encodeName(relative).constData(), "PGM");
    }

    static void writeColour(const QString& relative, int w, int h, std::uint32_t colour)
    {
        ImgCouleur img(static_cast<unsigned>(w), static_cast<unsigned>(h));
        for (std::size_t i = 0; i < img.pixelCount(); ++i)
            img.data[i] = colour;
        img.savePPM(QFile::encodeName(relative).constData());
    }

    // Text as the program writes it here: each LF becomes the platform's line end (CRLF on
    // Windows), in its files and on its standard output alike.
    static QByteArray platformText(QByteArray lf) { return lf.replace("\n", analysis::rundir::kLineEnd); }
    // What a program printed, with LF: standard output is in text mode on Windows.
    static QByteArray lfText(QByteArray printed) { return printed.replace(analysis::rundir::kLineEnd, "\n"); }

    // The files left in res/, sorted.
    static QStringList runFiles()
    {
        return QDir(QStringLiteral("res")).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A default project of two small grain pictures.
    void writeDefaultProject()
    {
        writeGrains(QStringLiteral("VX_project/before.ppm"), 160, 120, 12, 8);
        writeGrains(QStringLiteral("VX_project/after.ppm"), 160, 120, 6, 6);
        writeText(QStringLiteral("VX_project/proj1.prj"),
                  "./VX_project/before.ppm\n./VX_project/after.ppm\n");
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};
