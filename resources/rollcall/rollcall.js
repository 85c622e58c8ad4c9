// Pages of roll-call cards: every student is placed as often as the others
// before anyone comes round again; registered students may drop out.

var root = null;
var grid = null;
var displayAll = true;
var columns = 10;
var rows = 30;
var boardSize = 300;
var currentIndex = 0;
var minVisual = 0;
var board = [];
var students = [];
var component = null;

function init(rootItem, gridItem) {
    root = rootItem;
    grid = gridItem;
}

function setDisplayAll(display) {
    displayAll = display;
}

function addStudent(s) {
    students.push({ name: s.name || "", surname: s.surname || "", id: s.id || "",
                    code: s.code || "", visual: minVisual, registered: false, clickerID: "" });
}

function needToDisplay(student) {
    if (student.visual > minVisual)
        return false;
    return displayAll || !student.registered;
}

function getCurrentStudentIndex() {
    while (currentIndex < students.length) {
        var index = currentIndex++;
        if (needToDisplay(students[index]))
            return index;
    }
    return -1;
}

function destroyCards() {
    for (var i = 0; i < board.length; ++i)
        if (board[i])
            board[i].destroy();
    board = [];
}

function fillBoard() {
    destroyCards();
    currentIndex = 0;
    board = new Array(boardSize);
    for (var column = 0; column < columns; ++column)
        for (var row = 0; row < rows; ++row)
            createBlock(column, row);
    reportPage();
}

function startRollCall() {
    columns = Math.max(0, Math.floor(grid.width / grid.cardWidth));
    rows = grid.cardHeight > 0 ? Math.max(0, Math.floor(grid.height / grid.cardHeight)) : 0;
    boardSize = columns * rows;
    fillBoard();
}

function changePage() {
    minVisual = findMinVisual();
    fillBoard();
}

function createBlock(column, row) {
    var index = getCurrentStudentIndex();
    if (index < 0)
        return;
    var student = students[index];
    student.visual += 1;
    if (component === null)
        component = Qt.createComponent("Card.qml");
    if (component.status !== Component.Ready) {
        console.log("error loading block component");
        console.log(component.errorString());
        return;
    }
    var card = component.createObject(grid, {
        x: column * grid.cardWidth, width: grid.cardWidth, height: grid.cardHeight,
        nameLabel: student.name, surnameLabel: student.surname, idLabel: student.id,
        codeLabel: student.code });
    if (card === null) {
        console.log("error creating block");
        console.log(component.errorString());
        return;
    }
    card.y = row * grid.cardHeight; // springs down into its row
    card.spawned = true;
    board[column + row * columns] = card;
    if (student.registered)
        markCard(card, true, student.clickerID);
}

function findMinVisual() {
    var min = 100;
    for (var i = 0; i < students.length; ++i)
        if (!students[i].registered && students[i].visual < min)
            min = students[i].visual;
    return min;
}

function findTotalStudentsToVisualize() {
    var count = 0;
    for (var i = 0; i < students.length; ++i)
        if (!students[i].registered)
            ++count;
    return count;
}

// Roster position of the student on the lowest occupied cell; -1 when no
// cell is occupied.
function findLastIndex() {
    var last = null;
    for (var i = board.length - 1; i >= 0; --i)
        if (board[i])
            last = board[i];
    if (last === null)
        return -1;
    for (var s = 0; s < students.length; ++s)
        if (students[s].code === last.getCode())
            return s;
    return -1;
}

function reportPage() {
    var lastIndex = findLastIndex();
    if (lastIndex < 0) {
        if (students.length > 0)
            return;
        lastIndex = 0;
    }
    root.reportPage(lastIndex, findTotalStudentsToVisualize(), boardSize);
}

function markCard(card, status, remoteId) {
    if (status) {
        card.setCode("ID:" + remoteId);
        card.setClickerID(remoteId);
    } else {
        card.setCode(card.getCode());
        card.setClickerID("");
    }
    card.changeStatus(status);
}

function changeCardStatus(code, remoteId, status) {
    for (var i = 0; i < board.length; ++i)
        if (board[i] && board[i].getCode() === code)
            markCard(board[i], status, remoteId);
}

function registerStudent(code, remoteId) {
    unRegisterStudent(remoteId);
    for (var i = 0; i < students.length; ++i) {
        if (students[i].code === code) {
            students[i].clickerID = remoteId;
            students[i].registered = true;
            break;
        }
    }
    changeCardStatus(code, remoteId, true);
}

function unRegisterStudent(remoteId) {
    for (var i = 0; i < students.length; ++i) {
        var student = students[i];
        if (student.clickerID !== "" && student.clickerID === remoteId) {
            changeCardStatus(student.code, "", false);
            student.clickerID = "";
            student.registered = false;
            student.visual = minVisual + 1;
            return;
        }
    }
}

function clear() {
    students = [];
    destroyCards();
}

function pageCodes() {
    var codes = [];
    for (var i = 0; i < boardSize; ++i)
        codes.push(board[i] ? board[i].getCode() : "");
    return codes;
}

function pageTexts() {
    var texts = [];
    for (var i = 0; i < boardSize; ++i)
        texts.push(board[i] ? board[i].codeText : "");
    return texts;
}
