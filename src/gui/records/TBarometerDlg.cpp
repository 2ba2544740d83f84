/*
 * Builds and drives the weather window: a city box, a lunar calendar, the saved weather of the
 * chosen day, the forecast and the list of yearly tables. On first show, start() fills the city
 * list and shows today's saved weather; if none is stored, it runs a location lookup that ends in
 * a fetch in Save mode. The query buttons run a Forecast fetch directly, or after a lookup.
 * WeatherFetch and LocationLookup run in the background and report through signals; setBusy shows
 * progress and disables both query buttons while they run, and fetchDone tells waiters that a
 * fetch ended.
 */
#include "gui/records/TBarometerDlg.h"

#include "core/records/LocationLookup.h"
#include "core/records/YearTable.h"
#include "core/shell/Prompter.h"
#include "gui/records/LunarCalendarWidget.h"
#include "gui/records/TYearCellDlg.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TBarometerDlg::TBarometerDlg(const Settings &settings, Prompter &prompter, QWidget *parent,
                             const QDate &today)
    : QDialog(parent), m_settings(settings), m_prompter(prompter), m_todayDate(today),
      m_folder(settings.programDir), m_fetch(new WeatherFetch(m_folder, this)),
      m_lookup(new LocationLookup(this))
{
    setObjectName(QStringLiteral("TBarometerDlg"));
    setWindowTitle(QStringLiteral("晴雨表"));
    m_fetch->setTimeout(settings.timeoutMs);
    m_lookup->setTimeout(settings.timeoutMs);
    connect(m_fetch, &WeatherFetch::finished, this, &TBarometerDlg::onFetched);
    // A negative day means the service address is being fetched; otherwise day counts from zero,
    // so day 0 shows as 1 of WeatherFetch::Days.
    connect(m_fetch, &WeatherFetch::fetching, this, [this](int day) {
        setBusy(
            true,
            day < 0
                ? QStringLiteral("正在获取天气服务地址…")
                : QStringLiteral("正在获取天气（第 %1 天，共 %2 天）…").arg(day + 1).arg(WeatherFetch::Days));
    });
    // answered decides only whether the combo moves to the city. A fetch always follows, with the
    // found city, else the default city, else the first listed one, in the mode that m_after, set
    // by lookUpThenFetch, chooses.
    connect(m_lookup, &LocationLookup::finished, this, [this](bool answered, const QString &found) {
        QString city = found.isEmpty() ? m_settings.defaultCity : found;
        if (city.isEmpty())
            city = m_city->itemText(0);
        if (answered)
            selectCity(city);
        fetch(city, m_after == After::Save ? WeatherFetch::Mode::Save : WeatherFetch::Mode::Forecast);
    });

    // Every button is kept in m_buttons so button() can find it by caption; autoDefault off keeps
    // focus from making it the dialog's default button.
    auto makeButton = [this](const QString &caption, void (TBarometerDlg::*slot)()) {
        auto *button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        m_buttons << button;
        return button;
    };

    m_city = new QComboBox(this);
    m_city->setObjectName(QStringLiteral("cxcbbCity"));
    m_city->setEditable(true);
    // A typed city is used as text for a query but is never added to the list.
    m_city->setInsertPolicy(QComboBox::NoInsert);
    m_calendar = new LunarCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("ChnCalendar1"));
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            [this] { showDay(m_calendar->selectedDate()); });
    m_today = new QPlainTextEdit(this);
    m_today->setObjectName(QStringLiteral("mmoToday"));
    m_today->setReadOnly(true);
    m_forecast = new QPlainTextEdit(this);
    m_forecast->setObjectName(QStringLiteral("mmoForecast"));
    m_forecast->setReadOnly(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstTables"));
    connect(m_tables, &QListWidget::itemDoubleClicked, this, &TBarometerDlg::viewTable);

    auto *cityRow = new QHBoxLayout;
    cityRow->addWidget(new QLabel(QStringLiteral("城市："), this));
    cityRow->addWidget(m_city, 1);
    cityRow->addWidget(makeButton(QStringLiteral("天气查询"), &TBarometerDlg::queryWeather));
    cityRow->addWidget(makeButton(QStringLiteral("所在地查询"), &TBarometerDlg::queryLocation));
    cityRow->addWidget(m_status, 1);

    // The calendar with the chosen day's weather, the forecast beside it (five days need room),
    // and the yearly tables on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(m_calendar, 1);
    left->addWidget(new QLabel(QStringLiteral("当天天气："), this));
    // Seven text lines plus a margin; the day box keeps this fixed height and the calendar takes
    // the remaining height.
    m_today->setFixedHeight(m_today->fontMetrics().lineSpacing() * 7 + 12);
    left->addWidget(m_today);

    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("五天内天气："), this));
    middle->addWidget(m_forecast, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("晴雨表列表"), this));
    right->addWidget(m_tables, 1);
    auto *tableButtons = new QHBoxLayout;
    tableButtons->addWidget(makeButton(QStringLiteral("新建"), &TBarometerDlg::newTable));
    tableButtons->addWidget(makeButton(QStringLiteral("删除"), &TBarometerDlg::deleteTable));
    tableButtons->addWidget(makeButton(QStringLiteral("查看"), &TBarometerDlg::viewTable));
    tableButtons->addWidget(makeButton(QStringLiteral("退出"), &TBarometerDlg::reject));
    right->addLayout(tableButtons);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 5);
    columns->addLayout(middle, 3);
    columns->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cityRow);
    layout->addLayout(columns, 1);
    resize(1180, 600);

    // The default opener runs the yearly-table editor modally; setTableOpener replaces it.
    m_openTable = [this](const QString &path, bool isNew) {
        TYearCellDlg editor(path, isNew, m_folder, m_settings.userDir, m_prompter, this, m_todayDate);
        editor.exec();
    };
}

TBarometerDlg::~TBarometerDlg()
{
    // Both requests are cancelled here; as children of the dialog, the two objects are deleted
    // only after this body runs.
    m_fetch->cancel();
    m_lookup->cancel();
}

QPushButton *TBarometerDlg::button(const QString &caption) const
{
    // Linear search by visible caption; an unknown caption gives null, so setBusy relies on the
    // two query captions made by makeButton.
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool TBarometerDlg::isFetching() const
{
    return m_fetch->isRunning() || m_lookup->isRunning();
}

void TBarometerDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // start() runs on the first show only, so showing the window again keeps the fetched text and
    // the list.
    if (!m_started)
        start();
}

void TBarometerDlg::start()
{
    m_started = true;
    // A folder that cannot be made is only warned about, and the routine goes on.
    if (!m_folder.ensure())
        m_prompter.warn(QStringLiteral("不能创建文件夹“%1”").arg(m_folder.path()));
    m_city->clear();
    m_city->addItems(WeatherFolder::cities(m_settings.programDir));
    const int index = m_city->findText(m_settings.defaultCity);
    // A default city that is not in the list gives index -1, which falls back to the first entry.
    m_city->setCurrentIndex(index >= 0 ? index : 0);
    m_forecast->clear();
    m_calendar->setSelectedDate(m_todayDate);
    // Today's weather comes from the saved daily file when there is one; otherwise it is fetched
    // and saved, which needs the location first.
    const QStringList lines = m_folder.readDaily(m_todayDate);
    if (!lines.isEmpty())
        m_today->setPlainText(lines.join(u'\n'));
    else
        lookUpThenFetch(After::Save);
    fillTables();
}

void TBarometerDlg::selectCity(const QString &city)
{
    // findText gives -1 for an unlisted city, which clears the selection; the edit text is cleared
    // too, so no earlier name remains.
    m_city->setCurrentIndex(m_city->findText(city));
    if (m_city->currentIndex() < 0)
        m_city->setEditText(QString());
}

void TBarometerDlg::setBusy(bool busy, const QString &text)
{
    m_status->setText(busy ? text : QString());
    // Only the two query buttons are toggled; the table buttons stay usable while a request runs.
    for (const QString &caption : {QStringLiteral("天气查询"), QStringLiteral("所在地查询")})
        button(caption)->setEnabled(!busy);
}

void TBarometerDlg::lookUpThenFetch(After after)
{
    // One request at a time: a call made while either request runs is dropped without a message.
    if (isFetching())
        return;
    m_after = after;
    // A started lookup hands over to the finished handler connected in the constructor, which runs
    // the fetch.
    if (m_lookup->start(m_settings.locationUrl)) {
        setBusy(true, QStringLiteral("正在查询所在地…"));
        return;
    }
    // No location page is set: the default city stands in, as for a page that fails.
    const QString city = m_settings.defaultCity.isEmpty() ? m_city->itemText(0) : m_settings.defaultCity;
    fetch(city, after == After::Save ? WeatherFetch::Mode::Save : WeatherFetch::Mode::Forecast);
}

void TBarometerDlg::fetch(const QString &city, WeatherFetch::Mode mode)
{
    // A blank city cannot be fetched; it is reported as a failed fetch, and fetchDone is still
    // emitted so waiters are released.
    if (city.trimmed().isEmpty()) {
        setBusy(false);
        m_prompter.warn(WeatherFetch::FetchFailedMessage);
        emit fetchDone();
        return;
    }
    if (!m_fetch->start(m_settings.sources, city, mode))
        return;
    setBusy(true, QStringLiteral("正在获取天气…"));
}

void TBarometerDlg::onFetched(const WeatherFetch::Result &result)
{
    setBusy(false);
    // The day box is replaced only when the result has days and something was saved; a
    // forecast-only result leaves it as it was.
    if (!result.days.isEmpty() && result.savedPaths.isEmpty() == false)
        m_today->setPlainText(result.days.first().lines().join(u'\n'));
    if (result.ok && !result.forecastText.isEmpty())
        m_forecast->setPlainText(result.forecastText);
    // On failure the warning comes after any day text set above, which is kept.
    if (!result.ok)
        m_prompter.warn(result.message);
    emit fetchDone();
}

void TBarometerDlg::queryWeather()
{
    if (isFetching())
        return;
    // The text in the city box is used as it stands, whether it is listed or typed.
    fetch(m_city->currentText(), WeatherFetch::Mode::Forecast);
}

void TBarometerDlg::queryLocation()
{
    lookUpThenFetch(After::Forecast);
}

void TBarometerDlg::showDay(const QDate &date)
{
    // Cleared first, so a day with no saved file shows an empty box.
    m_today->clear();
    const QStringList lines = m_folder.readDaily(date);
    if (!lines.isEmpty())
        m_today->setPlainText(lines.join(u'\n'));
}

void TBarometerDlg::fillTables()
{
    m_tables->clear();
    m_tables->addItems(m_folder.yearTables());
    if (m_tables->count() > 0)
        m_tables->setCurrentRow(0);
}

void TBarometerDlg::newTable()
{
    QString path;
    // The table is for the year of the day chosen in the calendar; any status other than Created
    // opens nothing.
    if (YearTable::create(m_settings.templatePath, m_folder, m_calendar->selectedDate().year(), m_prompter,
                          &path) != YearTable::CreateStatus::Created)
        return;
    m_openTable(path, true);
    // Refilled after the opener returns, so the new table appears in the list.
    fillTables();
}

void TBarometerDlg::deleteTable()
{
    QListWidgetItem *item = m_tables->currentItem();
    if (!item)
        return;
    QString error;
    // The row is removed only after the file is removed; on failure the row stays and the reason
    // is shown.
    if (!m_folder.removeYearTable(item->text(), &error)) {
        m_prompter.error(QStringLiteral("不能删除“%1”：%2").arg(item->text(), error));
        return;
    }
    delete item;
}

void TBarometerDlg::viewTable()
{
    const QListWidgetItem *item = m_tables->currentItem();
    if (!item)
        return;
    const QString path = m_folder.yearTablePath(item->text());
    // An empty path opens nothing.
    if (!path.isEmpty())
        m_openTable(path, false);
}

} // namespace tessel
