<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>AboutBox</name>
    <message>
        <source>A propos de graniva</source>
        <translation>About graniva</translation>
    </message>
    <message>
        <source>&lt;h3&gt;graniva %1&lt;/h3&gt;&lt;p&gt;Compte et mesure les grains de deux photographies d&apos;un même sol, avant et après la pluie.&lt;/p&gt;&lt;p&gt;Licence : GNU General Public License, version 3 ou toute version ultérieure (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;Bibliothèques : Qt %2 (celle qui fait tourner le programme), nlohmann-json %3.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;graniva %1&lt;/h3&gt;&lt;p&gt;Counts and measures the grains in two photographs of the same ground, before and after rain.&lt;/p&gt;&lt;p&gt;Licence: GNU General Public License, version 3 or any later version (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;Libraries: Qt %2 (the one running the program), nlohmann-json %3.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Chart</name>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Distribution</name>
    <message>
        <source>Axe b (%1)</source>
        <translation>b-axis (%1)</translation>
    </message>
    <message>
        <source>Avant pluies</source>
        <translation>Before rain</translation>
    </message>
    <message>
        <source>Après pluies</source>
        <translation>After rain</translation>
    </message>
    <message>
        <source>Image avant pluies : pas de résultat (image illisible ou analyse absente).</source>
        <translation>Picture before rain: no result (unreadable picture or no analysis).</translation>
    </message>
    <message>
        <source>Image après pluies : pas de résultat (image illisible ou analyse absente).</source>
        <translation>Picture after rain: no result (unreadable picture or no analysis).</translation>
    </message>
    <message>
        <source>Image avant pluies : aucun grain mesuré.</source>
        <translation>Picture before rain: no grain measured.</translation>
    </message>
    <message>
        <source>Image après pluies : aucun grain mesuré.</source>
        <translation>Picture after rain: no grain measured.</translation>
    </message>
    <message>
        <source>Nombre de grains par classe de taille (axe b)</source>
        <translation>Number of grains per size class (b-axis)</translation>
    </message>
    <message>
        <source>Aucun grain mesuré : pas d&apos;histogramme des tailles.</source>
        <translation>No grain measured: no size histogram.</translation>
    </message>
    <message>
        <source>Nombre de grains (échelle logarithmique)</source>
        <translation>Number of grains (logarithmic scale)</translation>
    </message>
    <message>
        <source>Nombre de grains</source>
        <translation>Number of grains</translation>
    </message>
    <message>
        <source>Courbes granulométriques cumulées (axe b, en nombre)</source>
        <translation>Cumulative grain-size curves (b-axis, by number)</translation>
    </message>
    <message>
        <source>Aucun grain mesuré : pas de courbe granulométrique.</source>
        <translation>No grain measured: no grain-size curve.</translation>
    </message>
    <message>
        <source>Grains plus fins (% du nombre)</source>
        <translation>Finer grains (% by number)</translation>
    </message>
    <message>
        <source>Pas encore de résultat : Traitement &gt; Proceder.</source>
        <translation>No result yet: Processing &gt; Execute.</translation>
    </message>
</context>
<context>
    <name>DistributionPage</name>
    <message>
        <source>Nombre de grains par classe de taille (axe b)</source>
        <translation>Number of grains per size class (b-axis)</translation>
    </message>
    <message>
        <source>Courbes granulométriques cumulées (axe b, en nombre)</source>
        <translation>Cumulative grain-size curves (b-axis, by number)</translation>
    </message>
    <message>
        <source>Grains comptés</source>
        <translation>Grains counted</translation>
    </message>
    <message>
        <source>Grains écartés (moins de %1 px)</source>
        <translation>Grains left out (under %1 px)</translation>
    </message>
    <message>
        <source>D%1 axe b (%2)</source>
        <translation>D%1 b-axis (%2)</translation>
    </message>
    <message>
        <source>D50 diamètre équivalent (%1)</source>
        <translation>D50 equivalent diameter (%1)</translation>
    </message>
    <message>
        <source>Classement √(D%1 / D%2)</source>
        <translation>Sorting √(D%1 / D%2)</translation>
    </message>
    <message>
        <source>Evolution (après / avant, %)</source>
        <translation>Evolution (after / before, %)</translation>
    </message>
    <message>
        <source>pas de résultat</source>
        <translation>no result</translation>
    </message>
    <message>
        <source>aucun grain</source>
        <translation>no grain</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Image avant pluies</source>
        <translation>Picture before rain</translation>
    </message>
    <message>
        <source>Image après pluies</source>
        <translation>Picture after rain</translation>
    </message>
    <message>
        <source>Traitement</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>En attente de la fin de l&apos;analyse
%1</source>
        <translation>Waiting for the analysis to end
%1</translation>
    </message>
    <message>
        <source>Résultat</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Impression</source>
        <translation>Printing</translation>
    </message>
    <message>
        <source>Lancer le traitement du projet ?</source>
        <translation>Process the project?</translation>
    </message>
    <message>
        <source>Lancer</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>Abandonner</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>graniva - guide d&apos;utilisation</source>
        <translation>graniva - user guide</translation>
    </message>
</context>
<context>
    <name>HistoPop</name>
    <message>
        <source>Form1</source>
        <translation>Form1</translation>
    </message>
    <message>
        <source>Population avant pluies</source>
        <translation>Population before rain</translation>
    </message>
    <message>
        <source>Population après pluies</source>
        <translation>Population after rain</translation>
    </message>
</context>
<context>
    <name>MyDialog</name>
    <message>
        <source>MyDialog</source>
        <translation>MyDialog</translation>
    </message>
    <message>
        <source>Avant pluies : niveaux de gris</source>
        <translation>Before rain: grey levels</translation>
    </message>
    <message>
        <source>Après pluies : niveaux de gris</source>
        <translation>After rain: grey levels</translation>
    </message>
    <message>
        <source>Avant pluies : régions détectées</source>
        <translation>Before rain: detected regions</translation>
    </message>
    <message>
        <source>Après pluies : régions détectées</source>
        <translation>After rain: detected regions</translation>
    </message>
</context>
<context>
    <name>PictureViewer</name>
    <message>
        <source>Ajuster</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Contours des grains</source>
        <translation>Grain outlines</translation>
    </message>
    <message>
        <source>Opacité des contours</source>
        <translation>Outline opacity</translation>
    </message>
    <message>
        <source>sur l&apos;image en niveaux de gris</source>
        <translation>on the grey picture</translation>
    </message>
    <message>
        <source>sur l&apos;image des régions</source>
        <translation>on the region picture</translation>
    </message>
    <message>
        <source>Opacité</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Grain n° %1 :</source>
        <translation>Grain no. %1:</translation>
    </message>
    <message>
        <source>Cliquer sur un grain pour afficher sa ligne du tableau des grains.</source>
        <translation>Click a grain to show its row of the grain table.</translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation>Zoom %1 %</translation>
    </message>
    <message>
        <source>x %1, y %2</source>
        <translation>x %1, y %2</translation>
    </message>
    <message>
        <source>niveau %1</source>
        <translation>level %1</translation>
    </message>
    <message>
        <source>R %1 V %2 B %3</source>
        <translation>R %1 G %2 B %3</translation>
    </message>
    <message>
        <source>dans un grain</source>
        <translation>in a grain</translation>
    </message>
    <message>
        <source>fond</source>
        <translation>background</translation>
    </message>
    <message>
        <source>Cette région n&apos;est pas dans le tableau des grains.</source>
        <translation>This region is not in the grain table.</translation>
    </message>
    <message>
        <source>Pas de grain à cet endroit.</source>
        <translation>No grain here.</translation>
    </message>
</context>
<context>
    <name>StageProgress</name>
    <message>
        <source>Avant pluies</source>
        <translation>Before rain</translation>
    </message>
    <message>
        <source>Après pluies</source>
        <translation>After rain</translation>
    </message>
    <message>
        <source>lecture de l&apos;image</source>
        <translation>reading the picture</translation>
    </message>
    <message>
        <source>filtrage (chapeau haut de forme)</source>
        <translation>filtering (top-hat)</translation>
    </message>
    <message>
        <source>étiquetage des régions</source>
        <translation>labelling the regions</translation>
    </message>
    <message>
        <source>mesure des grains</source>
        <translation>measuring the grains</translation>
    </message>
    <message>
        <source>écriture des résultats</source>
        <translation>writing the results</translation>
    </message>
    <message>
        <source>terminé</source>
        <translation>done</translation>
    </message>
    <message>
        <source>en attente</source>
        <translation>waiting</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>Résultat</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Evolution</source>
        <translation>Evolution</translation>
    </message>
    <message>
        <source>Histogramme</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Distribution</source>
        <translation>Distribution</translation>
    </message>
</context>
</TS>
