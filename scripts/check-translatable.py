#!/usr/bin/env python3
"""Fails on texts a person reads that cannot reach the translation catalogues.

  python3 scripts/check-translatable.py [tree]

lupdate sees only the texts inside tr(), translate() and QT_TR*_NOOP(); a text
written any other way stays English in every language, and a text formatted
before it is translated is never found in the catalogue. Each finding is
printed as "file:line: text (rule)":
  - formatted: tr() or translate() of a text already formatted or built
    (x.arg(..), QString(..), QStringLiteral(..), a + b): translate the
    source text, then fill it in;
  - shown: a QStringLiteral / QLatin1String / plain literal with words in it,
    handed straight to something a person reads (setText, setWindowTitle,
    setToolTip, addItem, header labels, message boxes, ...);
  - constant: a QString constant holding a message (words, starting with a
    capital letter) outside any catalogue;
  - error: a message (as for constant) put in an error text
    (errorString = QStringLiteral("..."), *error = ..., m_lastErrorString =
    ...), which the caller shows;
  - stored: a text with words kept in a variable or constant first (QString,
    QLatin1String, const char *, QByteArray, auto) and then handed to
    something a person reads, or to tr() / translate() by its name;
  - returned: a function returning a message literal (markup such as <b> or
    <div> around it does not hide it), which its callers show.
What it does not see: a text built in one file and shown from another through
a variable or a member (only returned literals are followed across files), a
text put together from pieces too short to be a message each, and a text read
from a file or a peer. The Portuguese text walks (tests/app/tst_applicationtexts
and the picture programs' text checks) read what the windows show instead.
Log lines (qDebug, qWarning, logError, ...) are not read. ALLOWED below lists
what is not a text for a person (a file name, a key a file or a peer reads),
each with its reason; ALLOWED_FILES lists files left out whole (none now).
"""
import os
import re
import sys

# Texts a check would take for a message but which are not shown: (file, text).
ALLOWED = {
    # Stored in session records and read back by the record's own code; the
    # dialog shows SessionScoringValues::requirementDisplayTexts().
    ('src/gradebook/sessionscoringvalues.cpp', '100% of questions'),
    # Folder names inside the working folder.
    ('src/update/iupdater.cpp', 'Archive'),
    # The roster file template a new course gets, written to disk.
    ('src/mainwindow/createcoursedialog.cpp', None),
    # A label's text before the dialog fills it in; never shown.
    ('src/gradebook/sessionsummary.cpp', 'TextLabel'),
    # Each language by its own name, in every interface language.
    ('src/settings/ui/generalpage.cpp', 'English'),
    ('src/settings/ui/generalpage.cpp', 'Português'),
    ('src/settings/ui/generalpage.cpp', 'Portuguese'),  # the stored name, as the item's data
    ('src/mainwindow/selectlanguage.cpp', 'English'),
    ('src/mainwindow/selectlanguage.cpp', 'Português'),
    # The chooser looks these up in the catalogue of the language selected in
    # it, before any catalogue is installed.
    ('src/mainwindow/selectlanguage.cpp', 'Select Language:'),
    ('src/mainwindow/selectlanguage.cpp', 'Tallyvox Base Firmware Utility'),
    # Keys the records store for the catch-all answers; the windows show
    # them through tr().
    ('src/charts/correctanswersdialog.cpp', '[ Other Response ]'),
    # A result the connectors' callers and tests compare; the issue rows
    # beside it are what the teacher reads.
    ('src/lms/lmsintegrator.cpp', 'Error: upload score with exist assignment'),
    ('src/gradebook/sessionreviewmodel.cpp', '[ Other Response ]'),
    # The log file's line prefixes, read by whoever reads the log.
    ('src/foundation/logging.cpp', 'Debug: %1'),
    ('src/foundation/logging.cpp', 'Warning: %1'),
    ('src/foundation/logging.cpp', 'Critical: %1'),
    ('src/foundation/logging.cpp', 'Fatal: %1'),
}

# Files whose constants are keys and column names of files other programs or
# the program itself read (records, settings, the report workbooks' columns).
KEY_FILES = (
    'src/records/',
    'src/settings/tallyvoxsettings.cpp',
    'src/reports/dl',
    'src/session/',
)

ALLOWED_FILES = ()

LOG = re.compile(r'\b(qDebug|qInfo|qWarning|qCritical|qFatal|logError|logMessage|qPrintable\(QStringLiteral)\b')
STRING = r'"(?:[^"\\]|\\.)*"'
LITERAL = re.compile(r'(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)\(\s*(' + STRING + r')\s*\)|(' + STRING + r')')
SINKS = ('setText', 'setWindowTitle', 'setToolTip', 'setStatusTip', 'setPlaceholderText', 'setTitle',
         'setLabelText', 'setTabText', 'setItemText', 'addItem', 'addItems', 'insertItem',
         'setHorizontalHeaderLabels', 'setVerticalHeaderLabels', 'setHeaderLabels', 'setHeaderLabel',
         'showMessage', 'setInformativeText', 'setDetailedText', 'setButtonText', 'setCancelButtonText',
         'information', 'warning', 'critical', 'question', 'addButton', 'setSpecialValueText',
         'setPrefix', 'setSuffix', 'setWhatsThis', 'setFormat')
SINK = re.compile(r'(?:\.|->|::|\b)(' + '|'.join(SINKS) + r')\(')
TRANSLATE = re.compile(r'(?<![\w:])(tr|QObject::tr|QCoreApplication::translate|qApp->translate|translate)\(')
CONSTANT = re.compile(r'^[ \t]*(?:static\s+)?const\s+QString\s+[\w:]+\s*=\s*QStringLiteral\(\s*((?:' + STRING
                      + r'\s*)+)\)', re.M)
WORD = re.compile(r'[A-Za-z]{2,}')
# A name given a literal: "QString x = QStringLiteral(..)", "const char *x = ..",
# "QLatin1String x(..)", "QByteArray x{..}", "auto x = ..".
STORED = re.compile(r'(?:\bQString|\bQLatin1String|\bQByteArray|\bchar\s*\*|\bchar\s+|\bauto)\s*(?:const\s*)?'
                    r'(\w+)(?:\[\])?\s*(?:=\s*|(?=[({]))[({]?\s*'
                    r'(?:QStringLiteral|QLatin1String|QByteArrayLiteral|QString::fromUtf8|QString::fromLatin1)?\(?\s*'
                    r'((?:' + STRING + r'\s*)+)\)?')
# "return QStringLiteral(..);" or "return "..";"
RETURNED = re.compile(r'\breturn\s+(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|QString)?'
                      r'\(?\s*((?:' + STRING + r'\s*)+)\)?\s*(?:\.arg\([^;]*)?;')
# An error text filled in: its owner hands it on to the message a person reads.
ERROR_TEXT = re.compile(r'(?:^|[\s;{}(*.>])(?:m_)?(?:last)?(?:[eE]rror(?:String|Text|Message)?|\w+ErrorString)\s*=\s*'
                        r'(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)?\(?\s*((?:' + STRING
                        + r'\s*)+)', re.M)


def unquote(literal):
    return bytes(literal[1:-1], 'utf-8').decode('unicode_escape', 'replace') if '\\' in literal else literal[1:-1]


def without_markup(text):
    """Text with its rich-text tags taken out, when it has any."""
    return re.sub(r'</?[a-zA-Z][^<>]*>', ' ', text) if re.search(r'</?(b|i|p|br|div|small|ul|li|span|a)\b', text) \
        else text


def is_words(text):
    """A text a person reads: letters in words, not a key, path, format or markup alone."""
    text = without_markup(text)
    if not WORD.search(text):
        return False
    if re.fullmatch(r'[\w.\-/:%#]*', text) and not re.search(r'[A-Z][a-z]+', text):
        return False  # a key, a path, a format
    if re.search(r'://|\.(png|svg|csv|xml|ui|qm|txt|html|xsl|hex|css|js)\b|^:/|^\.|[{}<>]|^[a-z_]+$', text):
        return False
    if re.fullmatch(r'[A-Za-z]+[A-Z][A-Za-z]*', text) and ' ' not in text:
        return False  # camelCase or CamelCase: an identifier
    return True


def is_message(text):
    """A message constant: words starting with a capital letter, more than
    one or ending as a label or sentence does (one word alone is most often
    a key or a folder name)."""
    text = re.sub(r'%\d+', ' ', without_markup(text)).strip()
    return (is_words(text) and re.match(r'\W*[A-Z][a-z]', text) is not None
            and re.search(r'\s|[:.!?]$', text.strip()) is not None)


def argument(source, start, whole=False):
    """The first argument (whole: all arguments) of the call whose '(' is at
    source[start - 1]."""
    depth = 0
    i = start
    in_string = False
    while i < len(source):
        c = source[i]
        if in_string:
            if c == '\\':
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                return source[start:i]
            depth -= 1
        elif c == ',' and depth == 0 and not whole:
            return source[start:i]
        i += 1
    return source[start:]


def without_strings(text):
    return re.sub(STRING, '""', text)


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def check_file(root, rel, findings):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        source = strip_comments(f.read())
    lines = source.split('\n')
    offsets = []
    position = 0
    for line in lines:
        offsets.append(position)
        position += len(line) + 1

    def line_of(index):
        lo, hi = 0, len(offsets) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if offsets[mid] <= index:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def logged(index):
        statement_start = max(source.rfind(';', 0, index), source.rfind('{', 0, index), source.rfind('}', 0, index))
        return LOG.search(source[statement_start + 1:index]) is not None

    for match in TRANSLATE.finditer(source):
        args = source[match.end():]
        first = argument(source, match.end())
        if match.group(1) in ('QCoreApplication::translate', 'qApp->translate', 'translate'):
            # translate(context, source, ...): the source is the second argument.
            rest = match.end() + len(first) + 1
            if rest > len(source) or source[rest - 1] != ',':
                continue
            first = argument(source, rest)
        code = without_strings(first).strip()
        if not code or code.startswith('"'):
            if '.arg(' not in code and '+' not in code:
                continue
        if re.search(r'\.arg\(|\bQString\(|QStringLiteral\(|QLatin1String\(|QString::|\+|qPrintable\(|qUtf8Printable\(',
                     code):
            findings.append((rel, line_of(match.start()), first.strip()[:80], 'formatted'))

    # Names given a text with words straight from a literal (not through
    # QT_TR_NOOP), and functions returning one.
    stored = {}
    for match in STORED.finditer(source):
        text = ''.join(unquote(part) for part in re.findall(STRING, match.group(2)))
        if (rel, text) in ALLOWED or not is_words(text) or (rel.startswith(KEY_FILES) and not is_message(text)):
            continue
        stored[match.group(1)] = (text, line_of(match.start()))
    for match in RETURNED.finditer(source):
        if logged(match.start()) or rel.startswith(KEY_FILES):
            continue
        text = ''.join(unquote(part) for part in re.findall(STRING, match.group(1)))
        if (rel, text) in ALLOWED or not is_message(text):
            continue
        findings.append((rel, line_of(match.start(1)), text, 'returned'))

    def stored_names(code):
        return [name for name in stored if re.search(r'(?<![\w.>])(?:\w+::)*' + re.escape(name) + r'\b(?!\s*\()', code)]

    for match in TRANSLATE.finditer(source):
        first = argument(source, match.end())
        if match.group(1) in ('QCoreApplication::translate', 'qApp->translate', 'translate'):
            rest = match.end() + len(first) + 1
            if rest > len(source) or source[rest - 1] != ',':
                continue
            first = argument(source, rest)
        for name in stored_names(without_strings(first)):
            findings.append((rel, line_of(match.start()), stored[name][0], 'stored'))

    for match in SINK.finditer(source):
        if logged(match.start()):
            continue
        call = argument(source, match.end(), whole=True)
        code = without_strings(call)
        if not re.search(r'(?<![\w:])(tr|translate)\(', code):
            for name in stored_names(code):
                findings.append((rel, line_of(match.start()), stored[name][0], 'stored'))
        for literal in LITERAL.finditer(call):
            text = unquote(literal.group(1) or literal.group(2))
            before = call[:literal.start()]
            if re.search(r'(?<![\w:])(tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\($', before.rstrip()) or \
                    re.search(r'(tr|translate)\(\s*$', before) or 'tr(' in before or 'translate(' in before:
                continue
            if literal.group(2) and re.search(r'(QStringLiteral|QLatin1String|fromUtf8|fromLatin1|QLatin1Char)\(\s*$', before):
                continue
            if (rel, text) in ALLOWED or not is_words(text):
                continue
            findings.append((rel, line_of(match.start()), text, 'shown'))

    for match in ERROR_TEXT.finditer(source):
        if logged(match.start(1)):
            continue
        text = ''.join(unquote(part) for part in re.findall(STRING, match.group(1)))
        if (rel, text) in ALLOWED or not is_message(text):
            continue
        findings.append((rel, line_of(match.start(1)), text, 'error'))

    if rel.startswith(KEY_FILES):
        return
    for match in CONSTANT.finditer(source):
        # The LMS connectors' roster file templates are lines of files the
        # LMS reads, not messages.
        if re.search(r'::RosterFile_\w+\s*=', match.group(0)):
            continue
        text = ''.join(unquote(part) for part in re.findall(STRING, match.group(1)))
        if (rel, text) in ALLOWED or (rel, None) in ALLOWED or not is_message(text):
            continue
        findings.append((rel, line_of(match.start()), text, 'constant'))
    # A list of message constants: QStringLiteral items of a file-scope list.
    for match in re.finditer(r'^(?:static\s+)?const\s+QStringList\s+[\w:]+\s*=\s*\{(.*?)\};', source, re.S | re.M):
        for literal in re.finditer(r'QStringLiteral\(\s*(' + STRING + r')\s*\)', match.group(1)):
            text = unquote(literal.group(1))
            if (rel, text) in ALLOWED or not is_message(text):
                continue
            findings.append((rel, line_of(match.start(1) + literal.start()), text, 'constant'))


# Snippets the check must judge as shown: (code, rules it must report).
SELF_TEST = [
    ('label->setText(QStringLiteral("Possible Points"));', ['shown']),
    ('table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});', ['shown', 'shown']),
    ('UserPrompt::information(title, QStringLiteral("The file could not be read."));', ['shown']),
    ('const QString kGone = QStringLiteral("The record was\n"\n    " removed.");', ['constant']),
    ('box.text = tr(qPrintable(QStringLiteral("Student %1 of %2").arg(row).arg(total)));', ['formatted']),
    ('text = tr(message.arg(name));', ['formatted']),
    ('text = QCoreApplication::translate("Ctx", QString("x %1").arg(n).toUtf8());', ['formatted']),
    ('label->setText(tr("Possible Points"));', []),
    ('label->setText(tr("Student %1 of %2").arg(row).arg(total));', []),
    ('qWarning() << QStringLiteral("Could not write the file.");', []),
    ('logError(QtDebugMsg, QStringLiteral("SelectLanguage::showEvent(): entered"));', []),
    ('const QString kFolder = QStringLiteral("Archive");', []),
    ('icon->setPixmap(QPixmap(QStringLiteral(":/resources/images/WebUpdateIcon.png")));', []),
    ('edit->setText(QStringLiteral("0012ABCD"));', []),
    ('errorString = QStringLiteral("No answer from %1 came before the cancel ended the wait")\n    .arg(url);',
     ['error']),
    ('m_lastErrorString = QLatin1String("Operation canceled");', ['error']),
    ('*error = QStringLiteral("The file could not be read.");', ['error']),
    ('errorString = tr("No answer from %1 came").arg(url);', []),
    ('error = QStringLiteral("ssl");', []),
    ('const QLatin1String kHint("Drag a student onto a clicker");\nvoid g() { b->setToolTip(kHint); }',
     ['stored']),
    ('QString title = QStringLiteral("Course options");\nw->setWindowTitle(title);', ['stored']),
    ('const QString kTitle = QStringLiteral("Course options");', ['constant']),
    ('const char *label = "Copying the course";\np->setLabelText(QString::fromLatin1(label));', ['stored']),
    ('QString heading() { return QStringLiteral("Attendance summary"); }', ['returned']),
    ('const QByteArray saved("Roster saved");\nl->setText(tr(saved.constData()));', ['stored']),
    ('auto text = QStringLiteral("Class started");\ntray->showMessage(title, text);', ['stored']),
    ('return QStringLiteral("<div><small>%1</small></div><div>Chances are that: the disk is full.</div>").arg(t);',
     ['returned']),
    ('return QStringLiteral("ssn");', []),
    ('const QString key = QStringLiteral("lastCourseUsed");\nstore->setValue(key, name);', []),
    ('static const char *const kNote = QT_TR_NOOP("Roster saved");\nl->setText(tr(kNote));', []),
    ('QString name = QStringLiteral("Roster saved");\nqWarning("%s", qPrintable(name));', []),
    ('qWarning() << (errorText = QStringLiteral("Could not write the file."));', []),
]


def self_test():
    import tempfile
    wrong = []
    for code, expected in SELF_TEST:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'src', 'x'))
            with open(os.path.join(root, 'src', 'x', 'x.cpp'), 'w', encoding='utf-8') as f:
                f.write('void f()\n{\n' + code + '\n}\n' if not code.startswith('const') else code + '\n')
            findings = []
            check_file(root, 'src/x/x.cpp', findings)
            rules = sorted(rule for _, _, _, rule in findings)
            if rules != sorted(expected):
                wrong.append(f'{code!r}: found {rules}, expected {sorted(expected)}')
    for line in wrong:
        print(line)
    print(f'check-translatable self test: {len(SELF_TEST) - len(wrong)} of {len(SELF_TEST)} judged right')
    return 1 if wrong else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--self-test':
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    findings = []
    for folder, _, files in os.walk(os.path.join(root, 'src')):
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')
            if rel.startswith(ALLOWED_FILES) or name.endswith(('_gsoap.h', 'soapnamespaces.cpp')):
                continue
            check_file(root, rel, findings)
    for rel, line, text, rule in sorted(findings):
        print(f'{rel}:{line}: {text} ({rule})')
    if findings:
        print(f'check-translatable: {len(findings)} texts a person reads cannot reach the catalogues',
              file=sys.stderr)
        return 1
    print('check-translatable: every text found passes through a catalogue')
    return 0


if __name__ == '__main__':
    sys.exit(main())
