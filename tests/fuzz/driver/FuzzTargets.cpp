// The table of fuzzed readers. To fuzz a reader that lands later (.prin, .stse, .zlfb, .zlsi),
// add one entry to targets() below: a name, its seed
// inputs (FuzzTargets::testdata() for files of the test corpus, or bytes built in code) and a run
// function that reads one input the way the program does and checks the promises it makes.
#include "fuzz/driver/FuzzMutator.h"
#include "fuzz/driver/FuzzTarget.h"

#include "core/records/DailyWeather.h"
#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/records/YearTable.h"
#include "core/seals/SealBook.h"
#include "core/seals/SealPassword.h"
#include "core/seals/SealRegister.h"
#include "core/services/ArchiveUnpacker.h"
#include "core/services/ServiceHotline.h"
#include "core/shell/EncodedXml.h"
#include "core/shell/FilePacker.h"
#include "core/shell/HotkeyFile.h"
#include "core/shell/IniFile.h"
#include "core/shell/ProjectHistory.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"
#include "core/table/BatchInputList.h"
#include "core/table/SymbolPages.h"
#include "core/table/TMathParser.h"
#include "core/tree/DocumentTreeLoader.h"
#include "core/tree/ProjectIntegrityCheck.h"
#include "core/workbook/ExcelImporter.h"
#include "core/workbook/PdfExporter.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/XlsxExporter.h"
#include "core/workbook/XlsxImporter.h"
#include "core/workbook/formula/FormulaEngine.h"
#include "support/ProjectBuilder.h"
#include "support/TechFixtures.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace tessel::fuzz {

namespace {

using namespace Qt::StringLiterals;

// ---- Workbooks ---------------------------------------------------------------------------------

// What the program does with a workbook it has read: print it and export it; the exported
// .xlsx must read back. Every step either works or says why, and no limit is exceeded.
void useWorkbook(const WorkbookData &data, const FuzzScratch &scratch, bool readerScreensMerges,
                 FuzzResult &result)
{
    // The cell count is summed over all sheets, because the limit applies to the whole workbook
    // rather than to one sheet.
    qint64 cells = 0;
    for (const Sheet &sheet : data.sheets) {
        cells += sheet.storedCellCount();
        result.check(sheet.merges().size() <= Sheet::MaxMerges, u"more than Sheet::MaxMerges merges"_s);
        // Only readers that screen merges are held to the oversized-merge check. runCll passes
        // false, so .cll input is not checked for them.
        if (readerScreensMerges) {
            for (const CellRange &merge : sheet.merges())
                result.check(!SheetExtent::isOversized(merge), u"an oversized merge was kept"_s);
        }
    }
    result.check(cells <= WorkbookData::MaxCells, u"more than WorkbookData::MaxCells cells"_s);

    const PdfExporter::Result pdf = PdfExporter::write(scratch.filePath(u"out.pdf"_s), data);
    // A failed export must name its reason. A successful one must stay within MaxPages per sheet,
    // and a workbook with no sheets is allowed the page count of one sheet.
    result.check(pdf.ok || !pdf.error.isEmpty(), u"PDF export failed without a reason"_s);
    result.check(!pdf.ok || pdf.pageCount <= qMax(1, int(data.sheets.size())) * SheetPaginator::MaxPages,
                 u"more pages printed than the limit"_s);
    QString error;
    const bool exported = XlsxExporter::write(scratch.filePath(u"out.xlsx"_s), data, &error);
    result.check(exported || !error.isEmpty(), u".xlsx export failed without a reason"_s);
    // The round trip through the exporter and importer is only checked when the export itself
    // worked.
    if (exported) {
        WorkbookData back;
        const bool readBack = XlsxImporter::read(scratch.filePath(u"out.xlsx"_s), &back, &error);
        result.check(readBack, u"an exported .xlsx does not read back: "_s + error);
    }
}

FuzzResult runExcel(const QByteArray &input, const FuzzScratch &scratch, const QString &extension)
{
    FuzzResult result;
    WorkbookData data;
    QString error;
    // The file name's extension is set from the target, so that ExcelImporter sees the same suffix
    // as a real file of that kind.
    if (!ExcelImporter::read(scratch.write(u"in."_s + extension, input), &data, &error)) {
        result.refuse(error);
        return result;
    }
    result.accepted = true;
    useWorkbook(data, scratch, true, result);
    return result;
}

FuzzResult runCll(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    WorkbookData data;
    QString error;
    if (!WorkbookCodec::decode(input, &data, &error)) {
        result.refuse(error);
        return result;
    }
    result.accepted = true;
    WorkbookData again;
    // Encoding and then decoding the decoded workbook must give an equal workbook; either a failed
    // decode or an unequal result is a defect.
    result.check(WorkbookCodec::decode(WorkbookCodec::encode(data), &again, &error) && again == data,
                 u"a decoded workbook does not survive encoding again"_s);
    useWorkbook(data, scratch, false, result);
    return result;
}

// The test corpus's workbooks as .cll files, and a form built here with what the corpus lacks.
QList<FuzzSeed> cllSeeds()
{
    // Built once per process and cached, because importing every corpus workbook is slow and
    // corpus() runs at the start of every round.
    static const QList<FuzzSeed> seeds = [] {
        QList<FuzzSeed> out;
        QTemporaryDir dir;
        for (const FuzzSeed &seed :
             FuzzTargets::testdata(u"xlsx"_s, u"xlsx"_s) + FuzzTargets::testdata(u"xls"_s, u"xls"_s)) {
            const QString path = dir.filePath(u"seed."_s + QFileInfo(seed.name).suffix());
            QFile file(path);
            // Corpus files that cannot be written out or imported are left out rather than failing
            // the whole corpus.
            if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size())
                continue;
            file.close();
            WorkbookData data;
            if (ExcelImporter::read(path, &data))
                out.append({seed.name + u".cll"_s, WorkbookCodec::encode(data)});
        }
        // The built form adds a merge, a formula, a border and a check-box cell to a new workbook,
        // and is appended last; projectSeeds() depends on it being last.
        WorkbookData form = WorkbookData::newWorkbook();
        Sheet &sheet = form.sheets[0];
        sheet.setColCount(9);
        sheet.setRowCount(30);
        Cell title;
        title.text = u"检验批质量验收记录"_s;
        title.format.sides[3] = CellBorder{1, 0};
        sheet.setCell(1, 1, title);
        sheet.merge(CellRange(1, 1, 8, 2));
        Cell formula;
        formula.formula = u"=SUM(B4:B6)*2"_s;
        sheet.setCell(3, 4, formula);
        Cell check;
        check.controlKind = Cell::ControlCheckBox;
        check.text = u"√"_s;
        sheet.setCell(2, 8, check);
        out.append({u"built/form.cll"_s, WorkbookCodec::encode(form)});
        return out;
    }();
    return seeds;
}

// Damage inside the compressed document, so that it reaches the CBOR reader.
QByteArray mutateCllDocument(const QByteArray &seed, quint64 mutation)
{
    // The seed is treated as a 10-byte head followed by qCompress data. The head is kept as it is
    // and only the uncompressed document is damaged, so the damage reaches the CBOR reader past
    // the decompression.
    const QByteArray document = qUncompress(seed.mid(10));
    // Seeds too short to hold a head and compressed data, or whose body does not uncompress, get
    // raw-byte damage instead.
    if (seed.size() < 14 || document.isEmpty())
        return FuzzMutator::mutate(seed, mutation);
    return seed.left(10) + qCompress(FuzzMutator::mutate(document, mutation));
}

// Damage inside one part of the package (the mutation picks which), zipped up again.
QByteArray mutateXlsxPart(const QByteArray &seed, quint64 mutation)
{
    QByteArray source = seed;
    QBuffer in(&source);
    QuaZip zip(&in);
    if (!zip.open(QuaZip::mdUnzip))
        return FuzzMutator::mutate(seed, mutation);
    QList<std::pair<QString, QByteArray>> parts;
    // Each entry is read whole, in the order of the package. Any entry that cannot be opened makes
    // the function fall back to damaging the raw zip bytes.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::ReadOnly))
            return FuzzMutator::mutate(seed, mutation);
        parts.append({zip.getCurrentFileName(), part.readAll()});
    }
    zip.close();
    if (parts.isEmpty())
        return FuzzMutator::mutate(seed, mutation);
    // The mutation number picks the part. The part's own damage seed is the next draw of the same
    // generator, so both choices come from the mutation number alone.
    FuzzMutator::Random random(mutation);
    const qsizetype chosen = qsizetype(random.below(quint64(parts.size())));
    parts[chosen].second = FuzzMutator::mutate(parts[chosen].second, random.next());
    QByteArray bytes;
    QBuffer out(&bytes);
    QuaZip package(&out);
    if (!package.open(QuaZip::mdCreate))
        return FuzzMutator::mutate(seed, mutation);
    // The package is zipped again with the same names and order, and only the chosen part differs.
    // Any failure while writing falls back to raw damage.
    for (const auto &[name, content] : std::as_const(parts)) {
        QuaZipFile part(&package);
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return FuzzMutator::mutate(seed, mutation);
        part.write(content);
        part.close();
    }
    package.close();
    return bytes;
}

// ---- Projects ----------------------------------------------------------------------------------

QList<FuzzSeed> projectSeeds()
{
    // Cached like cllSeeds(). The document nodes carry the built form, or empty bytes when no .cll
    // seed could be made.
    static const QList<FuzzSeed> seeds = [] {
        QList<FuzzSeed> out;
        const QList<FuzzSeed> documents = cllSeeds();
        const QByteArray form = documents.isEmpty() ? QByteArray() : documents.last().bytes;
        const QList<test::NodeSpec> nodes = {
            {u"001"_s, u"工程"_s, 0},
            {u"001001"_s, u"地基与基础"_s, 0},
            {u"001001001"_s, u"土方开挖检验批"_s, 1, true, {}, form},
            {u"001001002"_s, u"一层"_s, 2, true, {}, form},
            {u"001001003"_s, u"二层"_s, 2, false, {}, form},
        };
        QTemporaryDir dir;
        // One project is built at the current version and one at version 1, so that both the
        // current layout and the older layout are opened.
        for (int version : {9, 1}) {
            const QString path = dir.filePath(u"seed%1.zlpk"_s.arg(version));
            const bool built = version == 9
                                   ? test::ProjectBuilder::build(path, nodes)
                                   : test::ProjectBuilder::buildAtVersion(path, version, true, nodes);
            QFile file(path);
            if (built && file.open(QIODevice::ReadOnly))
                out.append({u"built/version%1.zlpk"_s.arg(version), file.readAll()});
        }
        return out;
    }();
    return seeds;
}

// Opened as the program opens a project (a working copy), walked, checked and saved again.
FuzzResult runProject(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    const QString path = scratch.write(u"project.zlpk"_s, input);
    SilentPrompter prompter;
    ProjectSession session(scratch.filePath(u"temp"_s));
    // A project that does not open is refused with whatever messages the silent prompter
    // collected, joined by line breaks.
    if (session.open(path, prompter) != ProjectSession::OpenStatus::Opened) {
        result.refuse(prompter.messages().join(u'\n'));
        return result;
    }
    result.accepted = true;
    QList<NodeRow> rows;
    // The whole tree is loaded for the side effect of walking every node row; the rows themselves
    // are not checked.
    DocumentTreeLoader::loadWhole(session.connection(), rows);
    const ProjectIntegrityCheck::Result check = ProjectIntegrityCheck::run(session.connection());
    // The integrity check may report damaged documents, but each one must carry an error text.
    for (const ProjectIntegrityCheck::Damage &damage : check.damaged)
        result.check(!damage.error.isEmpty(), u"a damaged document without a reason"_s);
    QString error;
    // The working copy is saved to a new file. Either the save works or it names its error.
    result.check(session.writeCopyTo(scratch.filePath(u"saved.zlpk"_s), &error) || !error.isEmpty(),
                 u"saving failed without a reason"_s);
    session.close();
    return result;
}

// ---- Formulas ----------------------------------------------------------------------------------

QList<FuzzSeed> formulaSeeds()
{
    // Expressions for both the plain calculator form and the spreadsheet form beginning with =,
    // covering functions, the mod operator, text results and percent.
    const QStringList texts = {
        u"r2(2.675)"_s,
        u"1+2*3-4/5^2"_s,
        u"-(3+4)*sqrt(abs(-16))"_s,
        u"sin(30)+cos(60)+tan(45)"_s,
        u"round(2.5)+trunc(-2.5)+xsqz(3.14159)"_s,
        u"7 mod 3 + exp(ln(2))"_s,
        u"jw(12.345)*r1(1.05)"_s,
        u"=SUM(A1:B3)/COUNT(A1:B3)"_s,
        u"=IF(A1>1,\"合格\",\"不合格\")&\"!\""_s,
        u"=AVERAGE(A1,B2,C3)*-2^2%"_s,
        u"=MAX(A1:C3)-MIN(A1:C3)+ROUND(B2/3,2)"_s,
        u"=(A1+B1)*(C1-A2)/((B2))"_s,
    };
    QList<FuzzSeed> seeds;
    for (const QString &text : texts)
        seeds.append({u"built/"_s + text, text.toUtf8()});
    return seeds;
}

FuzzResult runFormula(const QByteArray &input, const FuzzScratch &)
{
    FuzzResult result;
    const QString text = QString::fromUtf8(input);
    TMathParser parser;
    // TMathParser reads the raw text first. Its parse error alone decides whether the input counts
    // as accepted.
    parser.evaluate(text);
    Sheet sheet(u"f"_s, 5, 5);
    // Fills A1:C3 with col * 10 + row, so that the seed ranges refer to numbers. B3, column 2 and
    // row 3, holds 23.
    for (int col = 1; col <= 3; ++col) {
        for (int row = 1; row <= 3; ++row) {
            Cell value;
            value.text = QString::number(col * 10 + row);
            sheet.setCell(col, row, value);
        }
    }
    Cell formula;
    // The same text is tried as a spreadsheet formula in cell (4, 4), with = added in front when
    // it lacks one.
    formula.formula = text.startsWith(u'=') ? text : u'=' + text;
    sheet.setCell(4, 4, formula);
    FormulaEngine engine;
    const QHash<quint32, FormulaValue> values = engine.calculate(sheet);
    // The formula cell must get some value even for text that does not parse, so the check runs
    // before acceptance is decided.
    result.check(values.contains(Sheet::key(4, 4)), u"a formula cell got no value"_s);
    if (parser.parseError())
        result.refuse(u"token error %1 at %2"_s.arg(parser.tokenError()).arg(parser.position()));
    else
        result.accepted = true;
    return result;
}

// ---- Settings ----------------------------------------------------------------------------------

QList<FuzzSeed> contentFiles(const QString &pattern)
{
    QList<FuzzSeed> seeds;
    const QDir dir(QStringLiteral(TESSEL_SOURCE_DIR "/content/settings"));
    // The program's own shipped settings files matching the pattern, sorted by name, serve as
    // seeds.
    for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.append({u"content/settings/"_s + name, file.readAll()});
    }
    return seeds;
}

// Read by everything that reads Setting.ini and ParamSet.ini; a value written into the damaged
// file must read back.
FuzzResult runIni(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    // The same bytes are written as both files, so that every reader of either file sees the
    // damage.
    const QString setting = scratch.write(u"Setting.ini"_s, input);
    const QString paramSet = scratch.write(u"ParamSet.ini"_s, input);
    ProjectHistory history(setting);
    history.load();
    SymbolPages::load(setting, SymbolPages::Dialog::Naming);
    SymbolPages::load(setting, SymbolPages::Dialog::SpecialCharacter);
    SymbolPages::commonLocations(setting);
    ServiceHotline::numbers(paramSet);
    BatchInputList::read(paramSet);
    IniFile ini(setting);
    ini.readInt(u"backproject"_s, u"time"_s, 0);
    // The read-back check only applies when the write reports success.
    if (ini.writeString(u"backproject"_s, u"time"_s, u"600000"_s))
        result.check(ini.readString(u"backproject"_s, u"time"_s) == u"600000"_s,
                     u"a value written into the file does not read back"_s);
    // A second write into a section with a space in its name must either work or leave an error
    // string.
    result.check(ini.writeString(u"Special Char"_s, u"PositionName"_s, u"一层,二层"_s) ||
                     !ini.errorString().isEmpty(),
                 u"a write failed without a reason"_s);
    // The ini readers never refuse, so every input that gets this far is accepted.
    result.accepted = true;
    return result;
}

QByteArray hotkeySeed()
{
    // The hotkey seed is written by HotkeyFile itself from two actions, so it has the form the
    // program saves. It is empty if the file cannot be read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"hotkey.xml"_s);
    QAction open(u"打开工程"_s);
    open.setObjectName(u"actFile_Open"_s);
    open.setShortcut(QKeySequence(u"Ctrl+O"_s));
    QAction save(u"保存"_s);
    save.setObjectName(u"actFile_Save"_s);
    HotkeyFile(path).save(HotkeyFile::Main, {&open, &save});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Read as syssetting.xml and as hotkey.xml; a document that parses must also write and parse again.
FuzzResult runXml(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    // TSysSettingConfig reads syssetting.xml from the scratch folder. The getters are called so
    // that each setting is read from the damaged file; their values are not checked.
    scratch.write(u"syssetting.xml"_s, input);
    const TSysSettingConfig settings(scratch.path());
    settings.appName();
    settings.mainCaption();
    settings.templateDir();
    settings.userDir();
    settings.updateVerUrl();
    settings.curNodeColor();
    QAction open(u"打开工程"_s);
    open.setObjectName(u"actFile_Open"_s);
    // The same bytes are applied as the hotkey file for the main window to an action with a known
    // object name.
    HotkeyFile(scratch.write(u"hotkey.xml"_s, input)).apply(HotkeyFile::Main, {&open});
    EncodedXml xml;
    // Acceptance rests on EncodedXml alone; the two readers above only have to survive the input.
    if (!xml.parse(input)) {
        result.refuse(xml.errorString());
        return result;
    }
    result.accepted = true;
    EncodedXml again;
    // A parsed document is written back in GB2312 and, if that does not parse again, in UTF-8;
    // either encoding passing is enough.
    result.check(again.parse(xml.toByteArray(u"GB2312"_s)) || again.parse(xml.toByteArray(u"UTF-8"_s)),
                 u"a parsed document does not parse again once written"_s);
    return result;
}

// ---- Seals -------------------------------------------------------------------------------------

// Registers as the seal manager writes them (one with a password in the old plain form, which
// the next save hashes) and as an older version wrote them.
QList<FuzzSeed> sealRegisterSeeds()
{
    // Cached once per process. The first seed comes from the register encoder; the legacy seed has
    // a plain password attribute and a GB2312 body.
    static const QList<FuzzSeed> seeds = [] {
        // Few iterations: the seed only needs the stored form, and a round saves it many times.
        const QString hashed = SealPassword::hash(u"监理123"_s, 10);
        const QList<SealRecord> records = {
            {u"张三"_s, u"甲建设集团有限公司"_s, u"项目经理"_s, u"2025-03-14 09:30:00"_s, u"施工单位"_s,
             hashed},
            {u"公章"_s, u"乙监理公司"_s, {}, {}, {}, {}},
            {u"李四 & \"王五\""_s, u"<丙>"_s, u"总监"_s, u"2020/1/2 3:04:05"_s, u"备注'"_s, {}},
        };
        const QByteArray legacy = QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<SealManager>") +
                                  QStringEncoder("GB2312").encode(
                                      u"<Seal Name=\"赵六\" CorpName=\"甲公司\" Position=\"监理\" "
                                      u"CreateTime=\"2020/1/2 3:04:05\" Remark=\"\" Passwd=\"abc\"/>"_s) +
                                  QByteArray("</SealManager>\n");
        return QList<FuzzSeed>{{u"built/SealConfig.xml"_s, SealRegister::encode(records)},
                               {u"built/legacy-SealConfig.xml"_s, legacy}};
    }();
    return seeds;
}

// Read as the seal manager reads it (SealBook over the program folder). A register that loads
// names no picture outside the seal folder, and saved and read again it keeps every seal.
FuzzResult runSealRegister(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    // The register file is written under the register's own folder name inside the scratch folder,
    // where SealRegister looks for it.
    const SealRegister seals(scratch.path());
    scratch.write(SealRegister::folderName() + u"/SealConfig.xml"_s, input);
    QList<SealRecord> records;
    QString error;
    const SealRegister::State state = seals.load(&records, &error);
    SealBook book(scratch.path());
    // SealBook opening must agree with the register loading. When it does not load, SealBook must
    // give a message.
    result.check(book.open() == (state == SealRegister::State::Loaded) &&
                     (state == SealRegister::State::Loaded || !book.loadMessage().isEmpty()),
                 u"the seal manager and the register disagree about the file"_s);
    if (state != SealRegister::State::Loaded) {
        result.refuse(error);
        return result;
    }
    result.accepted = true;
    // A trailing slash on the folder path keeps a sibling folder whose name starts with the same
    // text from passing the prefix test.
    const QString folder = QDir(seals.folder()).absolutePath() + u'/';
    for (const SealRecord &record : std::as_const(records)) {
        const QString picture = seals.picturePath(record.name);
        // A picture path must clean to a file directly in the seal folder, with no further slash
        // after the prefix, so that a name such as "../x" fails the check.
        result.check(picture.isEmpty() || (QDir::cleanPath(picture).startsWith(folder) &&
                                           !QDir::cleanPath(picture).mid(folder.size()).contains(u'/')),
                     u"a seal name leads out of the seal folder: "_s + record.name);
    }
    // A save that fails only has to name its reason, and the read-back is then skipped.
    if (!seals.save(records, &error)) {
        result.check(!error.isEmpty(), u"saving the register failed without a reason"_s);
        return result;
    }
    QList<SealRecord> back;
    result.check(seals.load(&back, &error) == SealRegister::State::Loaded,
                 u"a saved register does not read back: "_s + error);
    // Read-back is compared by name, company, position and remark, in order; the stored password
    // and creation time are not compared.
    bool same = back.size() == records.size();
    for (qsizetype i = 0; same && i < back.size(); ++i)
        same = back[i].name == records[i].name && back[i].corpName == records[i].corpName &&
               back[i].position == records[i].position && back[i].remark == records[i].remark;
    result.check(same, u"a saved register reads back with other seals"_s);
    return result;
}

QImage sealPicture()
{
    // A 120 by 120 white picture with a red ring and centred text, in the form of a stamp.
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 4));
    painter.drawEllipse(6, 6, 108, 108);
    painter.drawText(image.rect(), Qt::AlignCenter, u"监理章"_s);
    return image;
}

// Packed pictures as the seal manager stores them.
QList<FuzzSeed> sealPictureSeeds()
{
    static const QList<FuzzSeed> seeds = [] {
        QList<FuzzSeed> out;
        QTemporaryDir dir;
        // The pictures are stored through SealRegister in a temporary folder and read back as the
        // packed bytes it wrote, so the seeds have the stored form.
        const SealRegister seals(dir.path());
        QImage small(3, 2, QImage::Format_RGB32);
        small.fill(Qt::blue);
        // A large picture and a 3 by 2 one, so that both ordinary and tiny bitmaps are seeds.
        const std::pair<QString, QImage> pictures[] = {{u"监理章"_s, sealPicture()}, {u"小"_s, small}};
        for (const auto &[name, image] : pictures) {
            QFile file(seals.picturePath(name));
            if (seals.storePicture(name, image) && file.open(QIODevice::ReadOnly))
                out.append({u"built/"_s + name + u".imgz"_s, file.readAll()});
        }
        return out;
    }();
    return seeds;
}

// Damage to the bitmap inside the packing, packed again, so that it reaches the picture reader.
QByteArray mutatePackedBitmap(const QByteArray &seed, quint64 mutation)
{
    QByteArray packed = seed;
    QBuffer in(&packed);
    in.open(QIODevice::ReadOnly);
    QByteArray bitmap;
    QBuffer unpacked(&bitmap);
    unpacked.open(QIODevice::WriteOnly);
    // Seeds that do not unpack get raw-byte damage.
    if (!FilePacker::unpack(in, unpacked))
        return FuzzMutator::mutate(seed, mutation);
    QByteArray damaged = FuzzMutator::mutate(bitmap, mutation);
    QBuffer source(&damaged);
    source.open(QIODevice::ReadOnly);
    QByteArray repacked;
    QBuffer target(&repacked);
    target.open(QIODevice::WriteOnly);
    // If packing again fails, the seed is damaged as raw bytes instead.
    return FilePacker::pack(source, target) ? repacked : FuzzMutator::mutate(seed, mutation);
}

// Read as the seal's picture; a picture that reads stores and reads back at its size.
FuzzResult runSealPicture(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    const SealRegister seals(scratch.path());
    // The picture file is named after the seal name passed to picture(), so that lookup by name
    // finds it.
    scratch.write(SealRegister::folderName() + u"/章.imgz"_s, input);
    QString error;
    const QImage image = seals.picture(u"章"_s, &error);
    if (image.isNull()) {
        result.refuse(error);
        return result;
    }
    result.accepted = true;
    // A picture that loaded is stored again under the same name, overwriting the input file, then
    // read once more.
    if (!seals.storePicture(u"章"_s, image, &error)) {
        result.check(!error.isEmpty(), u"storing a picture failed without a reason"_s);
        return result;
    }
    const QImage back = seals.picture(u"章"_s, &error);
    result.check(back.size() == image.size(), u"a stored picture does not read back at its size: "_s + error);
    return result;
}

// ---- Weather -----------------------------------------------------------------------------------

QByteArray weatherReply(const QString &city, const QString &date, const QString &day, const QString &night)
{
    // The reply template fixes temperatures, wind and power; only city, date and the day and night
    // weather vary.
    return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profiles><Weather><city>%1</city>"
            u"<savedate_weather>%2</savedate_weather><status1>%3</status1><status2>%4</status2>"
            u"<temperature1>18</temperature1><temperature2>7</temperature2><direction1>东北风</direction1>"
            u"<power1>3-4</power1><direction2>北风</direction2><power2>≤3</power2></Weather></Profiles>"_s)
        .arg(city, date, day, night)
        .toUtf8();
}

QList<FuzzSeed> weatherReplySeeds()
{
    // The third reply gets a second Weather element holding only a city, so that a reply with more
    // than one entry is in the corpus.
    return {{u"built/reply-rain.xml"_s, weatherReply(u"北京"_s, u"2025-03-14"_s, u"小雨"_s, u"晴"_s)},
            {u"built/reply-snow.xml"_s, weatherReply(u"乌鲁木齐"_s, u"2025-12-01"_s, u"大雪"_s, u"阴"_s)},
            {u"built/reply-two.xml"_s,
             weatherReply(u"上海"_s, u"2024-02-29"_s, u"雷阵雨转多云"_s, u"多云"_s)
                 .replace("</Profiles>", "<Weather><city>天津</city></Weather></Profiles>")}};
}

// A reply read as the weather fetch reads it and saved as the day's file, which the year table
// then reads: five lines, whatever the service sent.
FuzzResult runWeatherReply(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    DailyWeather weather;
    QString error;
    // Replies that DailyWeather rejects are refused with its error.
    if (!DailyWeather::fromReply(input, &weather, &error)) {
        result.refuse(error);
        return result;
    }
    result.accepted = true;
    const QStringList lines = weather.lines();
    result.check(lines.size() == 5, u"a day's weather is not five lines"_s);
    // A line break inside a line would shift the lines of the saved file, so each of the five must
    // be free of them.
    for (const QString &line : lines)
        result.check(!line.contains(u'\n') && !line.contains(u'\r'), u"a line of a day's weather breaks"_s);
    const WeatherFolder folder(scratch.path());
    QString saved;
    // A reply may parse and still fail to save. That is allowed only with a reason and only when
    // its date is invalid.
    if (!folder.writeDaily(weather, &saved, &error)) {
        result.check(!error.isEmpty(), u"saving a day's weather failed without a reason"_s);
        result.check(!weather.hasValidDate(), u"a day with a valid date was not saved: "_s + error);
        return result;
    }
    // The saved file's folder must be the weather folder itself, not a subfolder or any other
    // place.
    result.check(QFileInfo(saved).absolutePath() == QFileInfo(folder.path()).absoluteFilePath(),
                 u"a day's weather was saved outside the weather folder"_s);
    const QStringList back = WeatherFolder::readDailyFile(saved);
    result.check(back.size() == 5, u"a saved day's weather does not read back as five lines"_s);
    int kind = WeatherKind::None;
    // The lines read back must give a weather kind, and it must lie within None to Count - 1.
    result.check(YearTable::kindOfDailyLines(back, &kind) && kind >= WeatherKind::None &&
                     kind < WeatherKind::Count,
                 u"a saved day's weather gives no weather kind"_s);
    return result;
}

QList<FuzzSeed> dailyWeatherSeeds()
{
    // Each reply seed goes through fromReply and writeDaily into a temporary folder; the files
    // written become the seeds. Replies that fail either step are skipped.
    static const QList<FuzzSeed> seeds = [] {
        QList<FuzzSeed> out;
        QTemporaryDir dir;
        const WeatherFolder folder(dir.path());
        for (const FuzzSeed &reply : weatherReplySeeds()) {
            DailyWeather weather;
            QString saved;
            if (!DailyWeather::fromReply(reply.bytes, &weather, nullptr) ||
                !folder.writeDaily(weather, &saved, nullptr))
                continue;
            QFile file(saved);
            if (file.open(QIODevice::ReadOnly))
                out.append({u"built/"_s + QFileInfo(saved).fileName(), file.readAll()});
        }
        return out;
    }();
    return seeds;
}

// A daily weather file as the year table reads it when it fills in a day.
FuzzResult runDailyWeather(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    // The file name follows the form of a daily file so that readDailyFile treats it as one.
    const QStringList lines = WeatherFolder::readDailyFile(scratch.write(u"20250314天气.data"_s, input));
    int kind = WeatherKind::None;
    // The refusal text says the file has fewer than three lines, whatever made kindOfDailyLines
    // fail.
    if (!YearTable::kindOfDailyLines(lines, &kind)) {
        result.refuse(u"fewer than three lines"_s);
        return result;
    }
    result.accepted = true;
    result.check(kind >= WeatherKind::None && kind < WeatherKind::Count, u"a weather kind out of range"_s);
    // Only kind None may lack a name.
    result.check(kind == WeatherKind::None || !WeatherKind::name(kind).isEmpty(),
                 u"a weather kind without a name"_s);
    return result;
}

// ---- Archives ----------------------------------------------------------------------------------

// The child's time limit in a round: the corpus unpacks in a few milliseconds, and an archive on
// which libarchive spins must end in an error at the limit.
constexpr int ArchiveTimeoutMs = 1500;

// Unpacked as the technical library unpacks an archive from outside: `tessel-cli tech unpack` in
// a child process with a time limit. It works or says why, ends near its limit, leaves nothing
// behind when it fails, and writes nothing outside the target folder.
FuzzResult runArchive(const QByteArray &input, const FuzzScratch &scratch)
{
    FuzzResult result;
    // The archive sits alone in its own "in" folder, so that any file written beside it shows up
    // in the listing check.
    const QString archive = scratch.write(u"in/library.rar"_s, input);
    const QString target = scratch.filePath(u"out/library"_s);
    QElapsedTimer timer;
    timer.start();
    const ArchiveUnpacker::Result unpacked =
        ArchiveUnpacker::unpack(QStringLiteral(TESSEL_CLI_PATH), archive, target, ArchiveTimeoutMs);
    // The unpacking is allowed 5000 ms more than the child's limit, for starting and ending the
    // child process.
    result.check(timer.elapsed() < ArchiveTimeoutMs + 5000, u"the unpacking outlived its time limit"_s);
    result.check(test::everythingBelow(scratch.filePath(u"in"_s)) == QStringList{u"library.rar"_s},
                 u"the unpacking wrote beside the archive"_s);
    // A failed unpacking is refused with its error, and must also leave the target folder empty.
    if (!unpacked.ok) {
        result.refuse(unpacked.error);
        result.check(test::everythingBelow(target).isEmpty(), u"a failed unpacking left files behind"_s);
        return result;
    }
    result.accepted = true;
    // Entries are resolved through canonical paths, so that links count as leading where they
    // point. Entries with no canonical path, such as dangling links, pass the check.
    const QString root = QFileInfo(target).canonicalFilePath() + u'/';
    for (const QString &file : test::everythingBelow(target)) {
        const QString resolved = QFileInfo(QDir(target).filePath(file)).canonicalFilePath();
        result.check(resolved.isEmpty() || resolved.startsWith(root),
                     u"an unpacked entry leads out of the folder: "_s + file);
    }
    return result;
}

QList<FuzzTarget> targets()
{
    // Fixture files of a target are added after its built or corpus seeds, so seed order, and with
    // it which entry each mutation number picks, changes when fixtures are added.
    auto withFixtures = [](const QString &name, QList<FuzzSeed> seeds) {
        return seeds + FuzzTargets::fixtures(name);
    };
    // Some targets share a run function and corpus but differ in their mutate: cll and
    // cll-document, xlsx and xlsx-part, seal-picture and seal-picture-packing. One damages the raw
    // bytes, and the other damages the layer inside them.
    return {
        {u"cll"_s,
         u".cll workbooks (WorkbookCodec), printed and exported"_s,
         [=] { return withFixtures(u"cll"_s, cllSeeds()); },
         runCll,
         {}},
        {u"cll-document"_s, u"the document inside a .cll, damaged past its compression"_s,
         [=] { return withFixtures(u"cll-document"_s, cllSeeds()); }, runCll, mutateCllDocument},
        {u"xlsx"_s,
         u".xlsx workbooks (ExcelImporter), printed and exported"_s,
         [=] { return withFixtures(u"xlsx"_s, FuzzTargets::testdata(u"xlsx"_s, u"xlsx"_s)); },
         [](const QByteArray &input, const FuzzScratch &scratch) {
             return runExcel(input, scratch, u"xlsx"_s);
         },
         {}},
        {u"xlsx-part"_s, u"one part of an .xlsx package, damaged past the zip"_s,
         [=] { return withFixtures(u"xlsx-part"_s, FuzzTargets::testdata(u"xlsx"_s, u"xlsx"_s)); },
         [](const QByteArray &input, const FuzzScratch &scratch) {
             return runExcel(input, scratch, u"xlsx"_s);
         },
         mutateXlsxPart},
        {u"xls"_s,
         u".xls workbooks (ExcelImporter), printed and exported"_s,
         [=] { return withFixtures(u"xls"_s, FuzzTargets::testdata(u"xls"_s, u"xls"_s)); },
         [](const QByteArray &input, const FuzzScratch &scratch) {
             return runExcel(input, scratch, u"xls"_s);
         },
         {}},
        {u"zlpk"_s,
         u"project files opened through ProjectSession, checked and saved"_s,
         [=] { return withFixtures(u"zlpk"_s, projectSeeds()); },
         runProject,
         {}},
        {u"formula"_s,
         u"formula text (TMathParser and the formula engine)"_s,
         [=] { return withFixtures(u"formula"_s, formulaSeeds()); },
         runFormula,
         {}},
        {u"ini"_s,
         u"Setting.ini and ParamSet.ini through their readers"_s,
         [=] { return withFixtures(u"ini"_s, contentFiles(u"*.ini"_s)); },
         runIni,
         {}},
        {u"xml"_s,
         u"syssetting.xml and hotkey.xml (EncodedXml)"_s,
         [=] {
             return withFixtures(u"xml"_s, contentFiles(u"*.xml"_s) +
                                               QList<FuzzSeed>{{u"built/hotkey.xml"_s, hotkeySeed()}});
         },
         runXml,
         {}},
        {u"seal-register"_s,
         u"SealConfig.xml, the seal register (SealRegister, SealBook)"_s,
         [=] { return withFixtures(u"seal-register"_s, sealRegisterSeeds()); },
         runSealRegister,
         {}},
        {u"seal-picture"_s, u"packed seal pictures (.imgz), damaged past the packing"_s,
         [=] { return withFixtures(u"seal-picture"_s, sealPictureSeeds()); }, runSealPicture,
         mutatePackedBitmap},
        {u"seal-picture-packing"_s,
         u"packed seal pictures (.imgz) as bytes"_s,
         [=] { return withFixtures(u"seal-picture-packing"_s, sealPictureSeeds()); },
         runSealPicture,
         {}},
        {u"weather-reply"_s,
         u"weather service replies, saved as daily weather files"_s,
         [=] { return withFixtures(u"weather-reply"_s, weatherReplySeeds()); },
         runWeatherReply,
         {}},
        {u"weather-daily"_s,
         u"daily weather files as the year table reads them"_s,
         [=] { return withFixtures(u"weather-daily"_s, dailyWeatherSeeds()); },
         runDailyWeather,
         {}},
        {u"archive"_s,
         u"archives through tessel-cli tech unpack (ArchiveUnpacker, ArchiveExtractor)"_s,
         [=] { return withFixtures(u"archive"_s, FuzzTargets::testdata(u"rar"_s, u"rar"_s)); },
         runArchive,
         {}},
    };
}

} // namespace

const QList<FuzzTarget> &FuzzTargets::all()
{
    // Built on the first call and kept for the process, so the pointers that find() returns stay
    // valid.
    static const QList<FuzzTarget> table = targets();
    return table;
}

} // namespace tessel::fuzz
