@ECHO OFF
REM INSTALL.BAT - richtet ZENTRIX im Verzeichnis RIRED ein.
REM Aufruf im Verzeichnis mit den Dateien:  INSTALL [Laufwerk:]
REM Ohne Angabe wird nach C:\RIRED installiert. Eine vorhandene
REM Installation wird überschrieben; HDOB.CNF, KUBAX.DAT und die
REM Messwerte bleiben, die Einstellungen in ZEN-TRIX.EXE nicht.
SET ZIEL=%1
IF "%ZIEL%"=="" SET ZIEL=C:
IF NOT EXIST ZEN-TRIX.EXE GOTO FEHLT
ECHO.
ECHO ZENTRIX wird nach %ZIEL%\RIRED installiert.
IF NOT EXIST %ZIEL%\RIRED\NUL MD %ZIEL%\RIRED
IF NOT EXIST %ZIEL%\RIRED\NUL GOTO KEINVERZ
FOR %%D IN (ZEN-TRIX.EXE KEHRIX.EXE RIRED.HLP RIRED.IDX) DO COPY %%D %ZIEL%\RIRED > NUL
FOR %%D IN (README.TXT VERTRACH.TXT INSTALL.BAT) DO COPY %%D %ZIEL%\RIRED > NUL
FOR %%D IN (ZEN-TRIX.EXE KEHRIX.EXE RIRED.HLP RIRED.IDX) DO IF NOT EXIST %ZIEL%\RIRED\%%D GOTO KOPIE
FOR %%D IN (README.TXT VERTRACH.TXT INSTALL.BAT) DO IF NOT EXIST %ZIEL%\RIRED\%%D GOTO KOPIE
ECHO Fertig. So starten Sie ZENTRIX:
ECHO     %ZIEL%
ECHO     CD \RIRED
ECHO     ZEN-TRIX
ECHO Entfernt wird es dort mit KEHRIX.
GOTO ENDE
:FEHLT
ECHO Bitte starten Sie INSTALL in dem Verzeichnis, in dem ZEN-TRIX.EXE liegt.
GOTO ENDE
:KEINVERZ
ECHO Das Verzeichnis %ZIEL%\RIRED lässt sich nicht anlegen.
GOTO ENDE
:KOPIE
ECHO Nicht alle Dateien ließen sich nach %ZIEL%\RIRED kopieren.
:ENDE
SET ZIEL=
