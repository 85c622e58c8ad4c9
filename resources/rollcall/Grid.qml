import QtQuick 2.15
import "rollcall.js" as RollCall

// The roll-call card grid. The window calls these functions by name and is
// called back through the context property rollcallGUIcallback.
Item {
    id: root
    width: 1400
    height: 600

    Rectangle {
        id: rollcallGrid
        objectName: "rollcallGrid"
        property int cardWidth: 210
        property int cardHeight: 80
        anchors.fill: parent
        color: "grey"
    }

    Component.onCompleted: RollCall.init(root, rollcallGrid)

    function setDisplayAllStudents(display) { RollCall.setDisplayAll(display) }
    function setCardDimension(height) { rollcallGrid.cardHeight = height }
    function loadData(student) { RollCall.addStudent(student) }
    function showData() { RollCall.startRollCall() }
    function prepareGrid(width, height) { root.width = width; root.height = height }
    function registerRemote(code, remoteId) { RollCall.registerStudent(code, remoteId) }
    function unRegisterRemote(remoteId) { RollCall.unRegisterStudent(remoteId) }
    function changePage() { RollCall.changePage() }
    function clearData() { RollCall.clear() }

    // What the current page shows: one entry per cell in cell order (column
    // + row * columns), the card's code and its code text, empty for a free cell.
    function pageCodes() { return RollCall.pageCodes() }
    function pageTexts() { return RollCall.pageTexts() }

    function reportPage(lastIndex, unregistered, boardSize) {
        if (typeof rollcallGUIcallback !== "undefined" && rollcallGUIcallback)
            rollcallGUIcallback.getPageInfo(lastIndex, unregistered, boardSize)
    }
}
