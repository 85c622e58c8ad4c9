import QtQuick 2.15

// One student's card: names, ID and letter code; grey with the remote's ID
// once registered.
Item {
    id: card
    property bool spawned: false
    property string nameLabel
    property string surnameLabel
    property string idLabel
    property string codeLabel
    property string clickerIDLabel
    property string codeText: codeLabel
    property bool registered: false

    state: registered ? "registered" : ""

    Behavior on y { SpringAnimation { spring: 2; damping: 0.2 } }
    Behavior on x { enabled: card.spawned; SpringAnimation { spring: 2; damping: 0.2 } }

    Rectangle {
        id: face
        objectName: "face"
        anchors.fill: parent
        anchors.margins: 5
        radius: 10
        border.color: "black"
        border.width: 3
        color: "white"
        clip: true

        Text {
            id: surnameText
            anchors { top: parent.top; left: parent.left; right: parent.right; topMargin: 5; leftMargin: 10; rightMargin: 7 }
            text: card.surnameLabel
            font.family: "Helvetica"
            font.pointSize: 16
            wrapMode: Text.Wrap
            color: card.registered ? "dimgrey" : "black"
        }
        Text {
            id: nameText
            anchors { top: surnameText.bottom; left: parent.left; right: parent.right; topMargin: 5; leftMargin: 10; rightMargin: 7 }
            text: card.nameLabel
            font.family: "Helvetica"
            wrapMode: Text.Wrap
            color: card.registered ? "dimgrey" : "black"
        }
        Text {
            anchors { top: nameText.bottom; left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 7 }
            text: card.idLabel
            font.family: "Helvetica"
            elide: Text.ElideRight
            color: card.registered ? "dimgrey" : "black"
        }
        Text {
            anchors { bottom: parent.bottom; right: parent.right; bottomMargin: 4; rightMargin: 7 }
            text: card.codeText
            font.pointSize: 18
            color: card.registered ? "dimgrey" : "darkslateblue"
        }
        ColorAnimation { id: flash; target: face; property: "color"; duration: 1000 }
    }

    function getCode() { return codeLabel }
    function setCode(text) { codeText = text }
    function setClickerID(id) { clickerIDLabel = id }
    function changeRegistration(value) { console.log(value); return true }
    // A green flash fading to grey on a registration, a red one fading to
    // white on a removal.
    function changeStatus(status) {
        registered = status
        flash.stop()
        flash.from = status ? "lightgreen" : "red"
        flash.to = status ? "lightgrey" : "white"
        flash.start()
    }
}
