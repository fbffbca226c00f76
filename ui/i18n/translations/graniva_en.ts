<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>AboutBox</name>
    <message>
        <source>&lt;h3&gt;graniva %1&lt;/h3&gt;&lt;p&gt;Compte et mesure les grains de deux photographies d&apos;un même sol, avant et après la pluie.&lt;/p&gt;&lt;p&gt;Licence : GNU General Public License, version 3 ou toute version ultérieure (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;Bibliothèques : Qt %2 (celle qui fait tourner le programme), nlohmann-json %3.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;graniva %1&lt;/h3&gt;&lt;p&gt;Counts and measures the grains in two photographs of the same ground, before and after rain.&lt;/p&gt;&lt;p&gt;Licence: GNU General Public License, version 3 or any later version (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;Libraries: Qt %2 (the one running the program), nlohmann-json %3.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>À propos de graniva</source>
        <translation>About graniva</translation>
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
    <message>
        <source>Nombre de grains (échelle log)</source>
        <translation>Number of grains (log scale)</translation>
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
        <source>Avant pluies : grains corrigés à la main (%1) ; ces chiffres en tiennent compte.</source>
        <translation>Before rain: grains corrected by hand (%1); these figures include them.</translation>
    </message>
    <message>
        <source>Après pluies : grains corrigés à la main (%1) ; ces chiffres en tiennent compte.</source>
        <translation>After rain: grains corrected by hand (%1); these figures include them.</translation>
    </message>
</context>
<context>
    <name>FigureTable</name>
    <message>
        <source>%1 %</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>pas de résultat</source>
        <translation>no result</translation>
    </message>
    <message>
        <source>aucun grain</source>
        <translation>no grain</translation>
    </message>
    <message>
        <source>Intervalle de confiance à 95 % par bootstrap : %1 rééchantillonnages (tirages avec remise) des grains comptés, graine fixe : mêmes chiffres à chaque analyse</source>
        <translation>95% bootstrap confidence interval: %1 resamples (drawn with replacement) of the counted grains, fixed seed: the same figures at every analysis</translation>
    </message>
    <message>
        <source>Grains détectés (toutes les régions)</source>
        <translation>Grains detected (all regions)</translation>
    </message>
    <message>
        <source>Plus gros grain (pixels)</source>
        <translation>Largest grain (pixels)</translation>
    </message>
    <message>
        <source>Rayon de la plus grosse région (pixels)</source>
        <translation>Radius of the largest region (pixels)</translation>
    </message>
    <message>
        <source>Surface moyenne des régions (pixels)</source>
        <translation>Mean area of the regions (pixels)</translation>
    </message>
    <message>
        <source>Grains comptés (au moins %1 px)</source>
        <translation>Grains counted (at least %1 px)</translation>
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
        <source>D%1 axe b, intervalle à 95 % (%2)</source>
        <translation>D%1 b-axis, 95% interval (%2)</translation>
    </message>
    <message>
        <source>D50 diamètre équivalent (%1)</source>
        <translation>D50 equivalent diameter (%1)</translation>
    </message>
    <message>
        <source>D50 diamètre équivalent, intervalle à 95 % (%1)</source>
        <translation>D50 equivalent diameter, 95% interval (%1)</translation>
    </message>
    <message>
        <source>Classement √(D%1 / D%2)</source>
        <translation>Sorting √(D%1 / D%2)</translation>
    </message>
    <message>
        <source>Evolution</source>
        <translation>Evolution</translation>
    </message>
    <message>
        <source>Evolution : après / avant pluies en %, 100 % = inchangé. Grains détectés : toutes les régions détectées ; grains comptés et tailles : ceux que la distribution retient.</source>
        <translation>Evolution: after / before rain in %, 100% = unchanged. Grains detected: every detected region; grains counted and sizes: those the distribution keeps.</translation>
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
    <message>
        <source>&amp;Paramètres...</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>Paramètres modifiés : les chiffres ci-dessus viennent des paramètres précédents. Choisissez Proceder pour ceux des nouveaux.</source>
        <translation>Settings changed: the figures above come from the previous settings. Choose Execute for the new ones.</translation>
    </message>
    <message>
        <source>Paramètres modifiés : analyse relancée</source>
        <translation>Settings changed: analysis restarted</translation>
    </message>
    <message>
        <source>Rien à enregistrer : lancez d&apos;abord Traitement &gt; Proceder</source>
        <translation>Nothing to save: run Processing &gt; Execute first</translation>
    </message>
    <message>
        <source>Enregistrer les résultats dans</source>
        <translation>Save the results in</translation>
    </message>
    <message>
        <source>Enregistrement abandonné</source>
        <translation>Saving aborted</translation>
    </message>
    <message>
        <source>Projet : %1</source>
        <translation>Project: %1</translation>
    </message>
    <message>
        <source>Autre projet ouvert : les chiffres ci-dessus viennent du projet précédent.</source>
        <translation>Another project opened: the figures above come from the previous project.</translation>
    </message>
    <message>
        <source>Le dossier %1 contient déjà des résultats. Les remplacer ? Tous les fichiers de résultats qu&apos;il contient seront remplacés par les nouveaux ; ses autres fichiers restent.</source>
        <translation>The folder %1 already holds results. Replace them? Every result file in it will be replaced by the new ones; its other files stay.</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Résultats non enregistrés : %1</source>
        <translation>Results not saved: %1</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Résultats enregistrés dans %1</source>
        <translation>Results saved in %1</translation>
    </message>
    <message>
        <source>Aucun projet ouvert : ouvrez d&apos;abord un projet</source>
        <translation>No project open: open a project first</translation>
    </message>
    <message>
        <source>Enregistrer les images intermédiaires dans</source>
        <translation>Save the intermediate pictures in</translation>
    </message>
    <message>
        <source>Images intermédiaires non enregistrées : %1</source>
        <translation>Intermediate pictures not saved: %1</translation>
    </message>
    <message>
        <source>Images intermédiaires enregistrées dans %1</source>
        <translation>Intermediate pictures saved in %1</translation>
    </message>
    <message>
        <source>&amp;Annuler l&apos;analyse</source>
        <translation>&amp;Cancel analysis</translation>
    </message>
    <message>
        <source>Annuler l&apos;analyse</source>
        <translation>Cancel analysis</translation>
    </message>
    <message>
        <source>Analyse annulée : choisissez Proceder pour la relancer</source>
        <translation>Analysis cancelled: choose Execute to run it again</translation>
    </message>
    <message>
        <source>Aucune analyse en cours</source>
        <translation>No analysis running</translation>
    </message>
    <message>
        <source>Autre fenêtre dans ce dossier : résultats dans %1</source>
        <translation>Another window in this folder: results in %1</translation>
    </message>
    <message>
        <source>Une autre fenêtre de graniva utilise ./res/ dans ce dossier de travail. Celle-ci travaille dans un dossier à elle, effacé à sa fermeture.</source>
        <translation>Another graniva window uses ./res/ in this working folder. This one works in a folder of its own, removed when it closes.</translation>
    </message>
    <message>
        <source>Images intermédiaires en cours d&apos;écriture dans %1</source>
        <translation>Writing the intermediate pictures into %1</translation>
    </message>
    <message>
        <source>Images intermédiaires</source>
        <translation>Intermediate pictures</translation>
    </message>
</context>
<context>
    <name>GrainExport</name>
    <message>
        <source>Aucun projet ouvert : ouvrez d&apos;abord un projet</source>
        <translation>No project loaded: open a project first</translation>
    </message>
    <message>
        <source>Exporter les grains dans</source>
        <translation>Export the grains into</translation>
    </message>
    <message>
        <source>Export abandonné</source>
        <translation>Export aborted</translation>
    </message>
    <message>
        <source>Grains non exportés : %1</source>
        <translation>Grains not exported: %1</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Grains exportés dans %1 (contours GeoJSON, superposition PNG, étiquettes TIFF)</source>
        <translation>Grains exported into %1 (GeoJSON outlines, overlay PNG, label TIFF)</translation>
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
    <name>PictureEdits</name>
    <message>
        <source>1 correction</source>
        <translation>1 correction</translation>
    </message>
    <message>
        <source>%1 corrections</source>
        <translation>%1 corrections</translation>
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
        <translation>Zoom %1%</translation>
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
    <message>
        <source>Glisser pour tracer le rectangle ; Échap annule.</source>
        <translation>Drag to draw the rectangle; Esc cancels.</translation>
    </message>
    <message>
        <source>Cliquer chaque sommet ; double-clic ou Entrée ferme le polygone ; Échap annule.</source>
        <translation>Click each corner; a double click or Enter closes the polygon; Esc cancels.</translation>
    </message>
    <message>
        <source>Toute l&apos;image est analysée.</source>
        <translation>The whole picture is analysed.</translation>
    </message>
    <message>
        <source>Seul l&apos;intérieur de la zone est analysé.</source>
        <translation>Only the inside of the region is analysed.</translation>
    </message>
    <message>
        <source>Zone d&apos;intérêt : rectangle</source>
        <translation>Region of interest: rectangle</translation>
    </message>
    <message>
        <source>Zone d&apos;intérêt : polygone</source>
        <translation>Region of interest: polygon</translation>
    </message>
    <message>
        <source>Effacer la zone d&apos;intérêt</source>
        <translation>Clear the region of interest</translation>
    </message>
    <message>
        <source>Tracer la zone d&apos;intérêt en rectangle : seuls les grains à l&apos;intérieur sont comptés</source>
        <translation>Draw the region of interest as a rectangle: only the grains inside are counted</translation>
    </message>
    <message>
        <source>Tracer la zone d&apos;intérêt en polygone : seuls les grains à l&apos;intérieur sont comptés</source>
        <translation>Draw the region of interest as a polygon: only the grains inside are counted</translation>
    </message>
    <message>
        <source>Analyser de nouveau toute l&apos;image</source>
        <translation>Analyse the whole picture again</translation>
    </message>
    <message>
        <source>Fusionner : sélectionner au moins deux grains (Ctrl+clic).</source>
        <translation>Merge: select two grains or more (Ctrl+click).</translation>
    </message>
    <message>
        <source>Supprimer : sélectionner d&apos;abord un grain ou plusieurs (clic, Ctrl+clic).</source>
        <translation>Delete: select one grain or more first (click, Ctrl+click).</translation>
    </message>
    <message>
        <source>Couper : glisser d&apos;un bord du grain à l&apos;autre (ou cliquer les deux bouts) ; Échap annule.</source>
        <translation>Split: drag from one side of the grain to the other (or click both ends); Esc cancels.</translation>
    </message>
    <message>
        <source>Ajouter : cliquer chaque sommet du contour ; double-clic ou Entrée le ferme ; Échap annule.</source>
        <translation>Add: click each corner of the outline; a double click or Enter closes it; Esc cancels.</translation>
    </message>
    <message>
        <source>Clic : choisir un grain, Ctrl+clic : en ajouter.</source>
        <translation>Click: choose a grain, Ctrl+click: add more.</translation>
    </message>
    <message>
        <source>Supprimer (Suppr)</source>
        <translation>Delete (Del)</translation>
    </message>
    <message>
        <source>Fusionner (M)</source>
        <translation>Merge (M)</translation>
    </message>
    <message>
        <source>Couper (S)</source>
        <translation>Split (S)</translation>
    </message>
    <message>
        <source>Ajouter (A)</source>
        <translation>Add (A)</translation>
    </message>
    <message>
        <source>Annuler (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Rétablir (Ctrl+Maj+Z)</source>
        <translation>Redo (Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>Charger des corrections…</source>
        <translation>Load corrections…</translation>
    </message>
    <message>
        <source>Supprimer les grains sélectionnés (une règle, la carte d&apos;échelle…)</source>
        <translation>Delete the selected grains (a ruler, the scale card…)</translation>
    </message>
    <message>
        <source>Fusionner les grains sélectionnés en un seul</source>
        <translation>Merge the selected grains into one</translation>
    </message>
    <message>
        <source>Couper un grain en deux le long d&apos;un trait</source>
        <translation>Split a grain in two along a line</translation>
    </message>
    <message>
        <source>Ajouter un grain oublié en traçant son contour</source>
        <translation>Add a missed grain by drawing its outline</translation>
    </message>
    <message>
        <source>Rejouer un fichier de corrections enregistré sur cette image</source>
        <translation>Replay a corrections file saved on this picture</translation>
    </message>
</context>
<context>
    <name>Population</name>
    <message>
        <source>Régions par classe de 1000 px</source>
        <translation>Regions per 1000 px class</translation>
    </message>
    <message>
        <source>Aucune région détectée.</source>
        <translation>No region detected.</translation>
    </message>
    <message>
        <source>Pas de résultat (image illisible ou analyse absente).</source>
        <translation>No result (unreadable picture or analysis missing).</translation>
    </message>
    <message>
        <source>Dernière classe : toutes les régions de plus de %1 px.</source>
        <translation>Last class: every region over %1 px.</translation>
    </message>
    <message>
        <source>Surface des régions (px)</source>
        <translation>Region area (px)</translation>
    </message>
    <message>
        <source>Nombre de régions (échelle log)</source>
        <translation>Number of regions (log scale)</translation>
    </message>
    <message>
        <source>Nombre de régions</source>
        <translation>Number of regions</translation>
    </message>
</context>
<context>
    <name>PrintPage</name>
    <message>
        <source>Avant pluies</source>
        <translation>Before rain</translation>
    </message>
    <message>
        <source>Après pluies</source>
        <translation>After rain</translation>
    </message>
    <message>
        <source>pas de résultat</source>
        <translation>no result</translation>
    </message>
    <message>
        <source>Grains détectés : %1</source>
        <translation>Grains detected: %1</translation>
    </message>
    <message>
        <source>Plus gros grain : %1 px</source>
        <translation>Largest grain: %1 px</translation>
    </message>
    <message>
        <source>Rayon de la plus grosse région : %1 px</source>
        <translation>Radius of the largest region: %1 px</translation>
    </message>
    <message>
        <source>Surface moyenne des régions : %1 px</source>
        <translation>Mean region area: %1 px</translation>
    </message>
    <message>
        <source>Detection par chapeau haut de forme.</source>
        <translation>Detection by top-hat.</translation>
    </message>
    <message>
        <source>Date : %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>Projet : %1</source>
        <translation>Project: %1</translation>
    </message>
    <message>
        <source>pas d&apos;image</source>
        <translation>no picture</translation>
    </message>
    <message>
        <source>Grains corrigés à la main</source>
        <translation>Grains corrected by hand</translation>
    </message>
</context>
<context>
    <name>ReportPdf</name>
    <message>
        <source>Rapport d&apos;analyse des grains</source>
        <translation>Grain analysis report</translation>
    </message>
    <message>
        <source>Projet : %1</source>
        <translation>Project: %1</translation>
    </message>
    <message>
        <source>Image avant pluies : %1</source>
        <translation>Picture before rain: %1</translation>
    </message>
    <message>
        <source>Image après pluies : %1</source>
        <translation>Picture after rain: %1</translation>
    </message>
    <message>
        <source>Date : %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>Chiffres</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Avant pluies, niveaux de gris</source>
        <translation>Before rain, grey levels</translation>
    </message>
    <message>
        <source>Avant pluies, régions</source>
        <translation>Before rain, regions</translation>
    </message>
    <message>
        <source>Après pluies, niveaux de gris</source>
        <translation>After rain, grey levels</translation>
    </message>
    <message>
        <source>Après pluies, régions</source>
        <translation>After rain, regions</translation>
    </message>
    <message>
        <source>pas d&apos;image</source>
        <translation>no picture</translation>
    </message>
    <message>
        <source>Distribution des tailles</source>
        <translation>Size distribution</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Avant pluies</source>
        <translation>Before rain</translation>
    </message>
    <message>
        <source>Après pluies</source>
        <translation>After rain</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Paramètres</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Mêmes paramètres pour les deux images</source>
        <translation>Same settings for both pictures</translation>
    </message>
    <message>
        <source>Les paramètres par défaut diffèrent volontairement entre les deux images (le sol est plus lisse après la pluie).</source>
        <translation>The default settings differ between the two pictures on purpose (the ground is smoother after rain).</translation>
    </message>
    <message>
        <source>Les deux images</source>
        <translation>Both pictures</translation>
    </message>
    <message>
        <source>vide : en pixels</source>
        <translation>empty: in pixels</translation>
    </message>
    <message>
        <source>estimé</source>
        <translation>estimated</translation>
    </message>
    <message>
        <source>à</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Diamètre des grains attendu, méthode photographie (pixels)</source>
        <translation>Expected grain diameter, photo method (pixels)</translation>
    </message>
    <message>
        <source>Chapeau haut de forme (détails clairs)</source>
        <translation>Top-hat (bright details)</translation>
    </message>
    <message>
        <source>Photographie (grains entiers, tailles estimées)</source>
        <translation>Photograph (whole grains, sizes estimated)</translation>
    </message>
    <message>
        <source>Méthode de détection</source>
        <translation>Detection method</translation>
    </message>
    <message>
        <source>Séparer les grains qui se touchent</source>
        <translation>Separate touching grains</translation>
    </message>
    <message>
        <source>Plus petit grain compté dans la distribution (pixels)</source>
        <translation>Smallest grain counted in the distribution (pixels)</translation>
    </message>
    <message>
        <source>Echelle (mm par pixel)</source>
        <translation>Scale (mm per pixel)</translation>
    </message>
    <message>
        <source>Valeurs par défaut</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Enregistrer le fichier de paramètres...</source>
        <translation>Save parameter file...</translation>
    </message>
    <message>
        <source>Image avant pluies</source>
        <translation>Picture before rain</translation>
    </message>
    <message>
        <source>Image après pluies</source>
        <translation>Picture after rain</translation>
    </message>
    <message>
        <source>Amincir le masque de niveau (minimum 3 x 3)</source>
        <translation>Shrink the level mask (3 x 3 minimum)</translation>
    </message>
    <message>
        <source>Seuil du chapeau haut de forme</source>
        <translation>Top-hat threshold</translation>
    </message>
    <message>
        <source>Taille de l&apos;élément (impaire)</source>
        <translation>Element size (odd)</translation>
    </message>
    <message>
        <source>Décalage du niveau</source>
        <translation>Level offset</translation>
    </message>
    <message>
        <source>Enregistrer le fichier de paramètres</source>
        <translation>Save parameter file</translation>
    </message>
    <message>
        <source>Fichier de paramètres (*.json)</source>
        <translation>Parameter file (*.json)</translation>
    </message>
    <message>
        <source>Le fichier de paramètres n&apos;a pas été enregistré : %1</source>
        <translation>The parameter file was not saved: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Compter les grains coupés par le bord</source>
        <translation>Count grains cut by the edge</translation>
    </message>
    <message>
        <source>Utiliser cette échelle</source>
        <translation>Use this scale</translation>
    </message>
    <message>
        <source>Le GeoTIFF %1 indique %2 mm par pixel.</source>
        <translation>The GeoTIFF %1 states %2 mm per pixel.</translation>
    </message>
    <message>
        <source>Indiquez la taille de l&apos;élément : un nombre impair de %1 à %2.</source>
        <translation>Give the element size: an odd number from %1 to %2.</translation>
    </message>
    <message>
        <source>%1 refusé : la taille de l&apos;élément est un nombre impair de %2 à %3.</source>
        <translation>%1 refused: the element size is an odd number from %2 to %3.</translation>
    </message>
    <message>
        <source>%1 est pair : la taille de l&apos;élément doit être impaire (un carré avec un centre).</source>
        <translation>%1 is even: the element size must be odd (a square with a centre).</translation>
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
    <message>
        <source>lecture</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>filtrage</source>
        <translation>filtering</translation>
    </message>
    <message>
        <source>étiquetage</source>
        <translation>labelling</translation>
    </message>
    <message>
        <source>mesure</source>
        <translation>measuring</translation>
    </message>
    <message>
        <source>écriture</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Chargement annulé</source>
        <translation>Loading aborted</translation>
    </message>
    <message>
        <source>Projet %1 chargé</source>
        <translation>%1 loaded </translation>
    </message>
    <message>
        <source>Le dossier d&apos;exécution %1 manque : aucun résultat ne peut être écrit (créez-le et rouvrez le projet)</source>
        <translation>Run directory %1 is missing: no result can be written (create it and reopen the project)</translation>
    </message>
    <message>
        <source>Fichier de projet (*.prj)</source>
        <translation>Project file (*.prj)</translation>
    </message>
    <message>
        <source>Aucun projet chargé : ouvrez d&apos;abord un projet</source>
        <translation>No project loaded: open a project first</translation>
    </message>
    <message>
        <source>Impression…</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Impression annulée</source>
        <translation>Printing aborted</translation>
    </message>
    <message>
        <source>Impression terminée</source>
        <translation>Printing completed</translation>
    </message>
    <message>
        <source>Impossible de charger %1 : %2</source>
        <translation>Error when loading %1: %2</translation>
    </message>
</context>
<context>
    <name>WorkerRuns</name>
    <message>
        <source>avant pluies</source>
        <translation>before rain</translation>
    </message>
    <message>
        <source>après pluies</source>
        <translation>after rain</translation>
    </message>
    <message>
        <source>Résultats non écrits (%1) : %2</source>
        <translation>Results not written (%1): %2</translation>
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
    <message>
        <source>suppression</source>
        <translation>deletion</translation>
    </message>
    <message>
        <source>fusion</source>
        <translation>merge</translation>
    </message>
    <message>
        <source>coupe</source>
        <translation>split</translation>
    </message>
    <message>
        <source>ajout</source>
        <translation>addition</translation>
    </message>
    <message>
        <source>Fait : %1.</source>
        <translation>Done: %1.</translation>
    </message>
    <message>
        <source>Correction annulée.</source>
        <translation>Correction undone.</translation>
    </message>
    <message>
        <source>Correction rétablie.</source>
        <translation>Correction redone.</translation>
    </message>
    <message>
        <source>Corrections chargées de %1.</source>
        <translation>Corrections loaded from %1.</translation>
    </message>
    <message>
        <source>Correction refusée : %1</source>
        <translation>Correction refused: %1</translation>
    </message>
    <message>
        <source>Rien à annuler.</source>
        <translation>Nothing to undo.</translation>
    </message>
    <message>
        <source>Rien à rétablir.</source>
        <translation>Nothing to redo.</translation>
    </message>
    <message>
        <source>Charger des corrections</source>
        <translation>Load corrections</translation>
    </message>
    <message>
        <source>Corrections (*.json);;Tous les fichiers (*)</source>
        <translation>Corrections (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>Corrections non chargées : %1</source>
        <translation>Corrections not loaded: %1</translation>
    </message>
    <message>
        <source>%1 en vigueur, %2 grains.</source>
        <translation>%1 in force, %2 grains.</translation>
    </message>
</context>
</TS>
