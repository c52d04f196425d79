<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A second translation of the same text, to show which of two files answers. -->
<TS version="2.1" language="fr">
<context>
    <name>Fatal Errors (bibli)</name>
    <message>
        <source>%1Cannot open the file %2</source>
        <comment>Error code is &quot;IMPOUVFIC&quot;</comment>
        <translation>%1Fichier introuvable : %2</translation>
    </message>
</context>
</TS>
