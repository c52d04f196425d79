<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- One catalogue text translated: only the lines of IMPOUVFIC change in a French run. -->
<TS version="2.1" language="fr">
<context>
    <name>Fatal Errors (bibli)</name>
    <message>
        <source>%1Cannot open the file %2</source>
        <comment>Error code is &quot;IMPOUVFIC&quot;</comment>
        <translation>%1Impossible d&apos;ouvrir le fichier %2</translation>
    </message>
</context>
</TS>
