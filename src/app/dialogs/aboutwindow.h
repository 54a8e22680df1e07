// The About window.
#pragma once

#include <QDialog>

class QLabel;

class TForm3 : public QDialog
{
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);

  private:
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
};
