// SPDX-License-Identifier: GPL-3.0-or-later
// A result folder written all or nothing: the new bundle swapped in whole, the old bundle's
// files gone with it, the folder's other files kept, and after any failure the folder exactly
// as it was with nothing left beside it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/export/BundleFolder.h"

// Each data row describes a folder's content as a Tree. lay() puts that tree on disk, the function
// under test runs on the folder, and for a written bundle read() turns the folder back into a
// Tree, so a single comparison covers names, bytes, hidden files and subfolders. Qt Test pairs a
// slot with the _data slot of the same name and runs it once per row. Each run has a scratch
// folder of its own, so no row depends on what another left behind.
class TestBundleFolder : public QObject {
    Q_OBJECT
private slots:
    void writesTheWholeBundleOrNothing_data();
    void writesTheWholeBundleOrNothing();
    void holdsBundle_data();
    void holdsBundle();
};

namespace {

using Tree = QMap<QString, QByteArray>; // relative path -> bytes ("<dir>" for a folder)

// The parent folders come first, since QFile::open creates a file but no missing folder.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// An empty tree creates nothing, not even root; the "missing folder" row of holdsBundle relies on
// this.
void lay(const QString& root, const Tree& tree)
{
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (it.value() == "<dir>")
            QDir().mkpath(root + "/" + it.key());
        else
            write(root + "/" + it.key(), it.value());
}

Tree read(const QString& root)
{
    Tree tree;
    const QDir base(root);
    // Without Hidden the loss of ".hidden" would go unseen, and without Subdirectories that of
    // "sub/inner.txt".
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened gets a marker that no row expects, so it fails the
        // comparison instead of passing for an empty file.
        tree[base.relativeFilePath(path)] =
            it.fileInfo().isDir() ? QByteArray("<dir>") : (f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>");
    }
    return tree;
}

// The content names its file: "new" and "report.txt" give "new report.txt". Bytes written under
// the wrong name therefore show up.
std::vector<analysis::results::BundleFile> bundle(const QStringList& names, const char* content)
{
    std::vector<analysis::results::BundleFile> files;
    for (const QString& name : names)
        files.push_back({name.toStdString(), std::string(content) + " " + name.toStdString()});
    return files;
}

// An older bundle, with files of the user's beside it.
const Tree kOldFolder = {
    {"report.txt", "old report.txt"}, {"result.json", "old result.json"}, {"grains2.csv", "old grains2.csv"},
    {"regions2.png", "old regions2.png"}, {"notes.txt", "mine"}, {".hidden", "mine too"}, {"sub", "<dir>"},
    {"sub/inner.txt", "inside"}};

} // namespace

void TestBundleFolder::writesTheWholeBundleOrNothing_data()
{
    QTest::addColumn<QString>("folder"); // relative to a scratch folder
    QTest::addColumn<Tree>("before");    // what the folder holds; {"", "file"}: it is a file
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");  // what the message names; empty: it succeeds
    QTest::addColumn<Tree>("after");

    const QStringList names = {"report.txt", "result.json", "grains1.csv"};
    const QString tooLong = QString(300, QLatin1Char('x')) + ".csv"; // beyond any file system's name length
    QTest::newRow("new folder, parents made")
        << "a/b/out" << Tree() << names << QString()
        << Tree{{"report.txt", "new report.txt"}, {"result.json", "new result.json"}, {"grains1.csv", "new grains1.csv"}};
    // grains2.csv and regions2.png belong to the old bundle but not to the new names. Nothing
    // overwrites them, so they have to be removed on purpose.
    QTest::newRow("older bundle replaced whole, other files kept")
        << "out" << kOldFolder << names << QString()
        << Tree{{"report.txt", "new report.txt"}, {"result.json", "new result.json"}, {"grains1.csv", "new grains1.csv"},
                {"notes.txt", "mine"}, {".hidden", "mine too"}, {"sub", "<dir>"}, {"sub/inner.txt", "inside"}};
    // The bad name stands second, so the failure can come after report.txt was already written.
    // The expected tree is the old folder unchanged, and the message need only contain the first
    // 40 characters of the name.
    QTest::newRow("a file that cannot be written, after others")
        << "out" << kOldFolder << QStringList{"report.txt", tooLong, "result.json"} << tooLong.left(40) << kOldFolder;
    QTest::newRow("a file where the folder goes")
        << "out" << Tree{{"", "a file"}} << names << QStringLiteral("is not a folder") << Tree{{"", "a file"}};
}

void TestBundleFolder::writesTheWholeBundleOrNothing()
{
    QFETCH(QString, folder);
    QFETCH(Tree, before);
    QFETCH(QStringList, names);
    QFETCH(QString, error);
    QFETCH(Tree, after);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString target = scratch.filePath(folder);
    // The empty key stands for the target itself, which then becomes a plain file. With an empty
    // tree neither branch runs and the target does not exist beforehand.
    if (before.contains(QString()))
        write(target, before.value(QString()));
    else if (!before.isEmpty())
        lay(target, before);

    const std::string why = writeBundleFolder(target, bundle(names, "new"));

    const QString said = QString::fromStdString(why);
    // Success needs its own test: contains() is true for an empty string, so an unexpected message
    // would pass.
    QVERIFY2(error.isEmpty() ? said.isEmpty() : said.contains(error), qPrintable(said));
    if (after.contains(QString())) {
        QVERIFY(QFileInfo(target).isFile());
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after.value(QString()));
    } else {
        QCOMPARE(read(target), after);
    }
    // Nothing beside it: the temporary folder and the old bundle are gone either way.
    const QDir parent = QFileInfo(target).dir();
    // For "a/b/out" the parent is "b", which may hold nothing but "out".
    QCOMPARE(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(target).fileName()});
}

void TestBundleFolder::holdsBundle_data()
{
    QTest::addColumn<Tree>("content");
    QTest::addColumn<bool>("holds");
    QTest::newRow("missing folder") << Tree() << false;
    // "report.txt.bak" starts with a bundle name, so matching by prefix would wrongly answer true.
    QTest::newRow("other files only") << Tree{{"notes.txt", "mine"}, {"report.txt.bak", "x"}} << false;
    QTest::newRow("one file of a bundle") << Tree{{"notes.txt", "mine"}, {"distribution.pdf", "x"}} << true;
    QTest::newRow("a folder under a bundle name") << Tree{{"result.json", "<dir>"}} << true;
}

void TestBundleFolder::holdsBundle()
{
    QFETCH(Tree, content);
    QFETCH(bool, holds);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("out"));
    lay(folder, content);
    // The leading :: is needed because inside the class the slot of the same name hides the
    // function under test.
    QCOMPARE(::holdsBundle(folder), holds);
}

QTEST_MAIN(TestBundleFolder)
#include "tst_bundle_folder.moc"
