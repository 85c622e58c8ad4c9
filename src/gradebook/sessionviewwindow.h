#pragma once

#include "gradebook/sessionreviewmodel.h"

#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QVector>

class ActionList;
class clsLectures;
class clsSession;
class Controller;
class CourseModel;
class GradebookWindow;
class IDesignStyle;
class MobivoxManager;
class QAction;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSettings;
class QTableWidget;
class QTableWidgetItem;
class SpinBoxWithValidator;
class TallyvoxSettings;
class TallyvoxVariables;

// Reviews one stored session question by question: thumbnails on the left;
// the current question's type, correct answers, significant figures and its
// response table on the right. What it shows and every edit go through a
// SessionReviewModel; a failed write says "Error writing to disk" and shows
// the record as it is. Typed correct answers are written once the field's
// editing finishes (and before the window hides or moves on), not per key.
// Showing it hides the gradebook; hiding it reloads and shows the gradebook.
// Main thread only.
class SessionViewWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(bool displayWin READ getDisplayWin WRITE setDisplayWin)
public:
    static constexpr int defaultSectionSize = 320;
    static constexpr int respColDefaultWidth = 100;
    static constexpr int respColLongAnswerWidth = 400;

    // Table columns.
    enum Column { CheckColumn = 0, ResponseColumn, BarColumn, PercentColumn, VotesColumn, PointsColumn };

    SessionViewWindow(GradebookWindow *gradebook, CourseModel *courseModel, Controller *controller,
                      MobivoxManager *manager, TallyvoxSettings *settings, QSettings *store,
                      ActionList *actions, IDesignStyle *style, TallyvoxVariables *variables,
                      QWidget *parent = nullptr);
    ~SessionViewWindow() override;

    // Shows session index of lectures, first question current.
    void setSession(const QString &courseName, clsLectures *lectures, int index);
    void setSessionViewWindowTitle(clsSession *session);
    void fillData(clsSession *session);
    void loadQuestionWindowData(clsSession *session);
    void updateQuestionUI();
    QString questionTypeDisplay(unsigned int row) const;
    void updateWholeUI(clsSession *session);

    bool getDisplayWin() const { return m_displayWin; }
    void setDisplayWin(bool display);

    const SessionReviewModel &model() const { return m_model; }
    int currentQuestion() const { return m_model.current(); }
    QTableWidget *tableWidget() const { return m_table; }
    QListWidget *listWidget() const { return m_list; }
    QLineEdit *correctAnswerField() const { return m_correctAnswer; }
    // Writes typed correct answers that are not written yet; false after a
    // failed write (said, and the question shown again).
    bool commitPendingEdits();

public slots:
    void setVisible(bool visible) override;
    void actionVideo_TutorialsRequest();
    void actionCustomer_SupportRequest();
    void actionDownloadsRequest();
    void actionUser_GuideRequest();
    void actionTallyvox_HelpRequest();
    void openSessionSummary();
    void openSessionScoring();
    // True when the record changed.
    bool deleteButtonClicked();
    void viewChartButtonClicked();
    void prevButtonClicked();
    void nextButtonClicked();
    void correctAnswerEdited(const QString &text);
    void correctAnswerEditingFinished();
    void significantFigureChanged(int value);
    void itemClicked(QTableWidgetItem *item);
    void itemChanged(QTableWidgetItem *item);
    void itemDoubleClicked(QListWidgetItem *item);
    void sortChanged(int column, Qt::SortOrder order);
    void questionImageSelectChanged(QListWidgetItem *current, QListWidgetItem *previous);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslateForm();
    // What a column's header text needs, without a sort arrow.
    int headerTextWidth(int column) const;
    void clearResponseRows();
    void rebuildTable();
    // Ticks from the answers, colours, editability; nothing written.
    void updateCheckBoxAndBarGraphUI(const QStringList &answers);
    // The answers from the ticks; written at once.
    void updateCorrectAnswerAndBarGraphUI();
    void updatePointsValueUI(const QString &key, Qt::CheckState state);
    void setRowCorrect(const QString &key, bool correct);
    // Says "Error writing to disk" and shows the question as the record has it.
    void writeFailed();
    void selectCurrentRow();

    GradebookWindow *m_gradebook;
    CourseModel *m_courseModel;
    Controller *m_controller;
    MobivoxManager *m_manager;
    TallyvoxSettings *m_settings;
    QSettings *m_store;
    ActionList *m_actions;
    IDesignStyle *m_style;
    TallyvoxVariables *m_variables;

    SessionReviewModel m_model;
    QString m_courseName;
    bool m_displayWin = false;
    // Typed answers not written yet.
    bool m_answersPending = false;
    QStringList m_pendingAnswers;
    QString m_type;

    QMap<QString, QVector<QTableWidgetItem *>> responseRowItems;
    QMap<QString, QPair<QGraphicsScene *, QGraphicsView *>> responseBarWidgets;
    QMap<QString, bool> responseCorrectFlags;

    QListWidget *m_list = nullptr;
    QLabel *m_questionNum = nullptr;
    QPushButton *m_deleteQuestion = nullptr;
    QPushButton *m_viewChart = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QLabel *m_typeCaption = nullptr;
    QLabel *m_typeOfQuestion = nullptr;
    QLabel *m_correctAnswerLabel = nullptr;
    QLineEdit *m_correctAnswer = nullptr;
    QLabel *m_significantLabel = nullptr;
    SpinBoxWithValidator *m_significantFigures = nullptr;
    QTableWidget *m_table = nullptr;
    QAction *m_openGradebook = nullptr;
    QAction *m_loanClicker = nullptr;
    QAction *m_deleteCourse = nullptr;
    QAction *m_startSession = nullptr;
    QAction *m_resumeSession = nullptr;
    QAction *m_help = nullptr;
    QAction *m_downloads = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QMenu *m_menuFile = nullptr;
    QMenu *m_menuCourse = nullptr;
    QMenu *m_menuSession = nullptr;
    QMenu *m_menuHelp = nullptr;
};
