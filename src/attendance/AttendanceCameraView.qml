import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia

// The camera while a selfie or the master face is taken: the preview, the face frame with its
// blink progress, and the capture, direct-photo and cancel buttons.
Rectangle {
    id: cameraView
    objectName: "cameraView"
    required property AttendanceHomeScreen attendance
    required property real pulse
    anchors.fill: parent
    visible: !cameraView.attendance.isLoading && cameraView.attendance.isCameraActive
    color: Theme.text

    VideoOutput {
        id: videoOutput
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: cameraView.attendance.livePreview
        Component.onCompleted: cameraView.attendance.setPreview(videoOutput)
    }
    Image {
        objectName: "cameraStill"
        anchors.fill: parent
        visible: !cameraView.attendance.livePreview
        source: cameraView.attendance.previewImage
        fillMode: Image.PreserveAspectCrop
        cache: false
    }
    Rectangle { anchors.fill: parent; color: Theme.cameraVeil }

    Rectangle {
        id: faceFrame
        objectName: "faceFrame"
        anchors.centerIn: parent
        width: 220
        height: 280
        radius: 120
        color: Theme.transparent
        border.width: 3
        border.color: cameraView.attendance.faceDetected ? Theme.faceOk
                      : Theme.withAlpha(Theme.surface, 0.6 + 0.4 * cameraView.pulse)
        Label {
            objectName: "faceFrameText"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: cameraView.attendance.faceFrameText
            color: cameraView.attendance.faceDetected ? Theme.faceOk : Theme.surface
            font.weight: cameraView.attendance.faceDetected ? Font.Bold : Font.Normal
            font.pixelSize: 15
        }
    }
    OvalProgress {
        anchors.centerIn: faceFrame
        width: 236
        height: 296
        visible: cameraView.attendance.faceDetected
        color: cameraView.attendance.blinkDetected ? Theme.faceOk : Theme.faceScan
        value: cameraView.pulse
    }

    Label {
        objectName: "cameraStatusLine"
        anchors.top: parent.top
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        text: cameraView.attendance.cameraStatusLine
        font.pixelSize: 18
        font.weight: Font.Bold
        color: cameraView.attendance.isProcessing ? Theme.faceBusy : cameraView.attendance.faceDetected ? Theme.faceOk : Theme.surface
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        spacing: 8

        Button {
            id: captureButton
            objectName: "captureButton"
            Accessible.name: cameraView.attendance.isProcessing ? "Memproses..." : cameraView.attendance.isRegisteringFace ? "Rekam Wajah Master" : "Ambil Foto Selfie"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            enabled: !cameraView.attendance.isProcessing
            Material.background: cameraView.attendance.isRegisteringFace ? Theme.faceRegister : Theme.faceOk
            onClicked: cameraView.attendance.pressCapture()
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                BusyIndicator {
                    visible: cameraView.attendance.isProcessing
                    running: visible
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    Material.accent: Theme.surface
                }
                AppIcon { visible: !cameraView.attendance.isProcessing; name: "camera"; color: Theme.surface; size: 20 }
                Label {
                    text: cameraView.attendance.isProcessing ? "Memproses..."
                          : cameraView.attendance.isRegisteringFace ? "Rekam Wajah Master" : "Ambil Foto Selfie"
                    color: Theme.surface
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillWidth: true }
            }
        }
        Button {
            objectName: "fallbackButton"
            text: "Kamera sulit mendeteksi? Ambil foto langsung"
            flat: true
            visible: cameraView.attendance.showFallback && !cameraView.attendance.isProcessing
            Layout.alignment: Qt.AlignHCenter
            onClicked: cameraView.attendance.pressFallback()
            contentItem: RowLayout {
                spacing: 6
                AppIcon { name: "zap"; color: Theme.faceBusy; size: 18 }
                Label { text: "Kamera sulit mendeteksi? Ambil foto langsung"; color: Theme.surface }
            }
        }
        Button {
            objectName: "cancelCameraButton"
            text: "Batal"
            flat: true
            Layout.alignment: Qt.AlignHCenter
            onClicked: cameraView.attendance.cancelCamera()
            contentItem: Label { text: "Batal"; color: Theme.surface; font.weight: Font.DemiBold }
        }
    }
}
