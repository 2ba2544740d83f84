#pragma once

#include "core/records/WeatherFetch.h"
#include "core/records/WeatherFolder.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessel {

class LocationLookup;
class Prompter;

/**
 * The weather window ("晴雨表"): the city list, a calendar with week numbers, the saved weather
 * of the chosen day ("当天天气："), the five-day forecast ("五天内天气："), and the yearly weather
 * tables with 新建, 删除, 查看 and 退出. Weather is fetched in the background: the window stays
 * usable, shows "正在获取天气…" and disables the two query buttons while a request runs.
 */
class TBarometerDlg : public QDialog
{
    Q_OBJECT
public:
    struct Settings
    {
        QString programDir;
        QString templatePath; // 晴雨表.cll
        QString userDir;
        QString defaultCity;
        QString locationUrl;
        WeatherFetch::Sources sources;
        int timeoutMs = BoundedGet::DefaultTimeoutMs;
    };
    // Opens a yearly table in its editor (tests replace the modal editor).
    using TableOpener = std::function<void(const QString &path, bool isNew)>;

    TBarometerDlg(const Settings &settings, Prompter &prompter, QWidget *parent = nullptr,
                  const QDate &today = QDate::currentDate());
    ~TBarometerDlg() override;

    void setTableOpener(TableOpener opener) { m_openTable = std::move(opener); }

    QComboBox *cityBox() const { return m_city; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QPlainTextEdit *todayBox() const { return m_today; }
    QPlainTextEdit *forecastBox() const { return m_forecast; }
    QListWidget *tables() const { return m_tables; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *button(const QString &caption) const;
    bool isFetching() const;

    // The opening routine (runs once, when the window is first shown).
    void start();
    void queryWeather();
    void queryLocation();
    void showDay(const QDate &date);
    void fillTables();
    void newTable();
    void deleteTable();
    void viewTable();

signals:
    // A fetch or location lookup ended (for whoever waits on it).
    void fetchDone();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class After { Save, Forecast };
    void lookUpThenFetch(After after);
    void fetch(const QString &city, WeatherFetch::Mode mode);
    void onFetched(const WeatherFetch::Result &result);
    void setBusy(bool busy, const QString &text = {});
    void selectCity(const QString &city);

    Settings m_settings;
    Prompter &m_prompter;
    QDate m_todayDate;
    WeatherFolder m_folder;
    WeatherFetch *m_fetch = nullptr;
    LocationLookup *m_lookup = nullptr;
    After m_after = After::Save;
    TableOpener m_openTable;
    QComboBox *m_city = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPlainTextEdit *m_today = nullptr;
    QPlainTextEdit *m_forecast = nullptr;
    QListWidget *m_tables = nullptr;
    QLabel *m_status = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_started = false;
};

} // namespace tessel
