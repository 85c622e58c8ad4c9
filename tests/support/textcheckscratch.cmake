# Writes the scratch copy of a real window for the text check's own tests:
# src/mainwindow/createcoursedialog.cpp as it is, with one text planted at the
# end of the dialog's constructor in each way code writes a text that skips
# the catalogues. TALLYVOX_SCRATCH_FORM chooses the planted text when the
# program runs; without it the copy shows what the real dialog shows.
# Run as: cmake -DSOURCE=<dialog .cpp> -DTARGET=<copy> -P textcheckscratch.cmake
file(READ ${SOURCE} text)

set(helpers [=[
namespace scratch {
const QLatin1String kCreateHint("Makes the course folder and its roster");
QString detailsHeading()
{
    return QStringLiteral("Course details");
}
} // namespace scratch

CreateCourseDialog::CreateCourseDialog(]=])

set(planted [=[
    layout->setSizeConstraint(QLayout::SetFixedSize);
    {
        const QByteArray form = qgetenv("TALLYVOX_SCRATCH_FORM");
        if (form == "constant-tooltip") {
            createButton->setToolTip(scratch::kCreateHint);
        } else if (form == "local-title") {
            const QString title = QStringLiteral("New course");
            setWindowTitle(title);
        } else if (form == "progress-label") {
            const char *label = "Creating the course";
            auto *progress = new QProgressDialog(this);
            progress->setLabelText(QString::fromLatin1(label));
            progress->setMinimumDuration(0);
            progress->setRange(0, 10);
            progress->setValue(3);
            progress->show();
        } else if (form == "function-literal") {
            courseNameLabel->setText(scratch::detailsHeading());
        } else if (form == "stored-tr") {
            const QByteArray stored("Course saved");
            hintLabel->setText(tr(stored.constData()));
        } else if (form == "plain-literal") {
            cancelButton->setText(QStringLiteral("Close"));
        }
    }
]=])

foreach(anchor "CreateCourseDialog::CreateCourseDialog(" "    layout->setSizeConstraint(QLayout::SetFixedSize);\n")
  string(FIND "${text}" "${anchor}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} no longer holds \"${anchor}\": the text check's scratch copy needs a new place for its texts")
  endif()
endforeach()
string(REPLACE "CreateCourseDialog::CreateCourseDialog(" "${helpers}" text "${text}")
string(REPLACE "    layout->setSizeConstraint(QLayout::SetFixedSize);\n" "${planted}" text "${text}")
string(REPLACE "#include <QPushButton>" "#include <QProgressDialog>\n#include <QPushButton>" text "${text}")
file(WRITE ${TARGET}.new "${text}")
file(COPY_FILE ${TARGET}.new ${TARGET} ONLY_IF_DIFFERENT)
file(REMOVE ${TARGET}.new)
