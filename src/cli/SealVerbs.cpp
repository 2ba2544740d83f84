// The seal verb: draw an official seal, and list, add and verify the seals of the program
// directory's register.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/seals/SealBook.h"
#include "core/seals/SealPainter.h"
#include "core/seals/SealPassword.h"
#include "core/seals/SealPictureFile.h"
#include "core/seals/SealPresets.h"
#include "core/seals/SealStamp.h"

#include <QMap>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Dispatches the seal command to four subcommands by its first argument. Drawing needs no
// register: it fills seal parameters from the preset of the chosen kind, puts in the given texts
// and font, and saves the painted picture to a file. Listing, adding and verifying open the
// SealBook of the program directory. Adding also imports a picture and commits the book, and
// verifying unlocks the named seal with SealStamp and prints its picture. Draw, add and verify
// read their options with one shared parser.
const QString Usage = QStringLiteral(
    "seal draw --kind N --text TEXT [--text2 TEXT] [--code TEXT] [--font NAME] --out FILE | "
    "seal list | seal add --name NAME [--password P] --picture FILE | seal verify --name NAME --password P");

// Parses "--key value" pairs of the allowed keys; false on anything else or a key twice.
bool parseOptions(const QStringList &args, const QStringList &allowed, QMap<QString, QString> &options)
{
    // Pairs are read in steps of two from index 0. An odd count leaves a key without a value and
    // fails, while an empty list succeeds with no options.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString &key = args.at(i);
        if (!key.startsWith(QLatin1String("--")) || !allowed.contains(key.mid(2)) || i + 1 >= args.size() ||
            options.contains(key.mid(2)))
            return false;
        // Keys are stored without their leading dashes, so callers look up "name", not "--name".
        options.insert(key.mid(2), args.at(i + 1));
    }
    return true;
}

int runDraw(const QStringList &args, CliIo &io)
{
    QMap<QString, QString> o;
    // Kind, text and out are required; text2, code and font may be left out.
    if (!parseOptions(args,
                      {QStringLiteral("kind"), QStringLiteral("text"), QStringLiteral("text2"),
                       QStringLiteral("code"), QStringLiteral("font"), QStringLiteral("out")},
                      o) ||
        !o.contains(QStringLiteral("kind")) || !o.contains(QStringLiteral("text")) ||
        !o.contains(QStringLiteral("out")))
        return ExitUsage;
    bool numeric = false;
    const int kind = o.value(QStringLiteral("kind")).toInt(&numeric);
    // Kind must be a whole number from 0 to KindCount minus one; the message lists each kind by
    // its number.
    if (!numeric || kind < 0 || kind >= SealParameters::KindCount) {
        io.err(QStringLiteral("--kind: 0 圆形章, 1 椭圆章, 2 方形章, 3 扁形章, 4 菱形章, 5 三角章\n"));
        return ExitUsage;
    }
    SealParameters parameters;
    // The preset sets the parameters for the chosen kind before the given values overwrite parts
    // of them.
    SealPresets::choose(kind, parameters);
    // The inscriptions are the ones given, not the table's samples.
    parameters.mainText = o.value(QStringLiteral("text"));
    parameters.text2 = o.value(QStringLiteral("text2"));
    parameters.codeText = o.value(QStringLiteral("code"));
    // A single --font sets the main, second and code fonts alike.
    if (o.contains(QStringLiteral("font")))
        parameters.mainFont = parameters.font2 = parameters.codeFont = o.value(QStringLiteral("font"));
    const SealPainter painter(parameters);
    QString error;
    // The painted picture is saved with the painter's background colour; a failure comes back as
    // text in error.
    if (!SealPictureFile::save(painter.picture(), o.value(QStringLiteral("out")),
                               SealPainter::backgroundColour(), true, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    return ExitOk;
}

bool openBook(SealBook &book, CliIo &io)
{
    // On failure the book's load message is printed, and callers return ExitFailure.
    if (book.open())
        return true;
    io.err(book.loadMessage() + u'\n');
    return false;
}

int runList(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (!args.isEmpty())
        return ExitUsage;
    SealBook book(programDir);
    if (!openBook(book, io))
        return ExitFailure;
    QString text;
    // Prints one tab-separated line per record: name, corpName, position, createTime and remark.
    // Then come two flags: whether that row has a password, and whether a picture is stored under
    // the name.
    for (int row = 0; row < book.records().size(); ++row) {
        const SealRecord &r = book.records().at(row);
        const QStringList fields{r.name,
                                 r.corpName,
                                 r.position,
                                 r.createTime,
                                 r.remark,
                                 book.hasPassword(row) ? QStringLiteral("密码") : QStringLiteral("无密码"),
                                 book.seals().hasPicture(r.name) ? QStringLiteral("图片")
                                                                 : QStringLiteral("无图片")};
        text += fields.join(u'\t') + u'\n';
    }
    io.out(text);
    return ExitOk;
}

int runAdd(const QStringList &args, const QString &programDir, CliIo &io)
{
    QMap<QString, QString> o;
    if (!parseOptions(args, {QStringLiteral("name"), QStringLiteral("password"), QStringLiteral("picture")},
                      o) ||
        !o.contains(QStringLiteral("name")) || !o.contains(QStringLiteral("picture")))
        return ExitUsage;
    SealBook book(programDir);
    if (!openBook(book, io))
        return ExitFailure;
    // The name is trimmed before use, and the record's other fields are left empty.
    const QString name = o.value(QStringLiteral("name")).trimmed();
    // add returns an error text that is empty on success. The picture is imported only after the
    // record was accepted.
    QString error = book.add({name, {}, {}, {}}, o.value(QStringLiteral("password")));
    if (error.isEmpty())
        book.seals().importPicture(name, o.value(QStringLiteral("picture")), &error);
    // On any error the command returns before commit, so nothing is committed.
    if (!error.isEmpty()) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    CliPrompter prompter(io, Prompter::Answer::No);
    return book.commit(prompter) ? ExitOk : ExitFailure;
}

int runVerify(const QStringList &args, const QString &programDir, CliIo &io)
{
    QMap<QString, QString> o;
    if (!parseOptions(args, {QStringLiteral("name"), QStringLiteral("password")}, o) ||
        !o.contains(QStringLiteral("name")) || !o.contains(QStringLiteral("password")))
        return ExitUsage;
    SealBook book(programDir);
    if (!openBook(book, io))
        return ExitFailure;
    int row = -1;
    // Finds the first record whose name equals the argument exactly. row stays -1 when no record
    // matches, and unlock receives that -1.
    for (int i = 0; i < book.records().size() && row < 0; ++i)
        if (book.records().at(i).name == o.value(QStringLiteral("name")))
            row = i;
    const SealStamp::Choice choice =
        SealStamp::unlock(programDir, book.records(), row, o.value(QStringLiteral("password")));
    if (!choice.ok) {
        io.err(choice.message + u'\n');
        return ExitFailure;
    }
    // On success the unlocked choice's picture is printed.
    io.out(choice.picture + u'\n');
    return ExitOk;
}

int runSeal(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.isEmpty())
        return ExitUsage;
    // The first argument picks the subcommand and the rest is passed on. An unknown or missing
    // subcommand gives ExitUsage.
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("draw"))
        return runDraw(rest, io);
    if (command == QLatin1String("list"))
        return runList(rest, programDir, io);
    if (command == QLatin1String("add"))
        return runAdd(rest, programDir, io);
    if (command == QLatin1String("verify"))
        return runVerify(rest, programDir, io);
    return ExitUsage;
}

const CliVerb seal(QStringLiteral("seal"), Usage, runSeal);

} // namespace
